#include "AboutDlg.h"

#include <QPixmap>

#include "Artwork.h"
#include "Texts.h"
#include "ui_AboutDlg.h"

namespace verbamatic {

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_ui(new Ui::AboutDlg) {
    m_ui->setupUi(this);
    setFixedSize(size());
    m_ui->icon->setPixmap(QPixmap::fromImage(artwork::AppIconImage(32)));
    // Scrolls where the system's fonts need more room than the form gives.
    m_ui->instructions->setPlainText(Instructions());
}

CAboutDlg::~CAboutDlg() = default;

QString CAboutDlg::Instructions() {
    return QString::fromUtf8(
               "使用说明\n"
               "\n"
               "[播放]\n"
               "请先在\"朗读\"选项卡里进行朗读设置,然后在\"词库\"选项卡里选择要使用的词库,"
               "点击播放就可以了.\n"
               "\n"
               "[角色]如果需要更多的朗读角色,可以从互联网上下载效果更好的角色,"
               "如果有疑问请访问站点") +
           QString::fromUtf8(texts::kHelpAddress) +
           QString::fromUtf8(
               "\n"
               "\n"
               "[主窗口]\n"
               "主窗口最小化时会在桌面右下角的任务栏托盘里显示一个小图标,"
               "双击它就可以重新打开主窗口.");
}

}  // namespace verbamatic
