#include "SplashDlg.h"

#include <QPixmap>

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

}  // namespace verbamatic
