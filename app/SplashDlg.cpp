/*
 * Shows a borderless picture and can hold the caller until it has been painted. WaitUntilPainted
 * runs a local event loop that ends at the first paint or at the time limit, whichever comes
 * first, and paintEvent reaches that loop through m_waitLoop.
 */
#include "SplashDlg.h"

#include <QEventLoop>
#include <QPixmap>
#include <QTimer>

#include "Artwork.h"
#include "ui_SplashDlg.h"

namespace verbamatic {

CSplashDlg::CSplashDlg(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_ui(new Ui::SplashDlg) {
    m_ui->setupUi(this);
    setFixedSize(size());
    setStyleSheet(QStringLiteral("QDialog { border: 1px solid #808080; }"));
    m_ui->picture->setPixmap(QPixmap::fromImage(artwork::SplashPicture()));
}

CSplashDlg::~CSplashDlg() = default;

void CSplashDlg::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    m_painted = true;
    if (m_waitLoop != nullptr) {
        m_waitLoop->quit();  // leaves once this paint is through
    }
}

bool CSplashDlg::WaitUntilPainted(int limitMs) {
    if (m_painted) {
        return true;
    }
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(limitMs);
    m_waitLoop = &loop;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop lives on the stack, and a later paint would call quit on it through this pointer.
    m_waitLoop = nullptr;
    return m_painted;
}

}  // namespace verbamatic
