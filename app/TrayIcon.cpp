#include "TrayIcon.h"

#include <QSystemTrayIcon>

namespace verbamatic {

CQtTrayIcon::CQtTrayIcon(QObject* parent) : QObject(parent) {}

bool CQtTrayIcon::Restores(QSystemTrayIcon::ActivationReason why) {
    // A double click restores, as everywhere. StatusNotifierItem trays (KDE, GNOME's
    // AppIndicator, most Wayland panels) report every click as Trigger and never a double
    // click, so a single click restores too; an XEmbed tray sends Trigger before DoubleClick,
    // and restoring twice is harmless. The right button (Context) opens the menu.
    return why == QSystemTrayIcon::DoubleClick || why == QSystemTrayIcon::Trigger;
}

bool CQtTrayIcon::IsAvailable() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void CQtTrayIcon::Add(const QIcon& icon, const QString& tip) {
    if (m_icon != nullptr) {
        return;
    }
    m_icon = new QSystemTrayIcon(icon, this);
    m_icon->setToolTip(tip);
    m_icon->setContextMenu(m_menu.get());
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason why) {
                if (Restores(why) && m_onDoubleClick) {
                    m_onDoubleClick();
                }
            });
    m_icon->show();
}

void CQtTrayIcon::SetMenu(std::vector<MenuEntry> entries) {
    auto menu = std::make_unique<QMenu>();
    for (MenuEntry& entry : entries) {
        if (entry.text.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        QObject::connect(menu->addAction(entry.text), &QAction::triggered, this,
                         [chosen = std::move(entry.chosen)] {
                             if (chosen) {
                                 chosen();
                             }
                         });
    }
    if (m_icon != nullptr) {
        m_icon->setContextMenu(menu.get());
    }
    m_menu = std::move(menu);
}

void CQtTrayIcon::Remove() {
    delete m_icon;
    m_icon = nullptr;
}

bool CQtTrayIcon::IsPresent() const {
    return m_icon != nullptr;
}

}  // namespace verbamatic
