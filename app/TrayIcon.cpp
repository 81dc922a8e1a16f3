#include "TrayIcon.h"

#include <QSystemTrayIcon>

namespace verbamatic {

CQtTrayIcon::CQtTrayIcon(QObject* parent) : QObject(parent) {}

bool CQtTrayIcon::IsAvailable() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void CQtTrayIcon::Add(const QIcon& icon, const QString& tip) {
    if (m_icon != nullptr) {
        return;
    }
    m_icon = new QSystemTrayIcon(icon, this);
    m_icon->setToolTip(tip);
    // Only the left button's double click does anything; the right button has no menu.
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason why) {
                if (why == QSystemTrayIcon::DoubleClick && m_onDoubleClick) {
                    m_onDoubleClick();
                }
            });
    m_icon->show();
}

void CQtTrayIcon::Remove() {
    delete m_icon;
    m_icon = nullptr;
}

bool CQtTrayIcon::IsPresent() const {
    return m_icon != nullptr;
}

}  // namespace verbamatic
