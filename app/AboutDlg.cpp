/*
 * Fills a fixed-size dialog, laid out by its generated form, with a 32-pixel icon and one plain
 * text. That text joins the two static builders, instructions first and credits after a blank
 * line; neither needs a dialog to exist.
 */
#include "AboutDlg.h"

#include <QPixmap>

#include "Artwork.h"
#include "Texts.h"
#include "ui_AboutDlg.h"

namespace verbamatic {

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_ui(new Ui::AboutDlg) {
    // Creates the widgets that the later lines fill and gives the dialog the form's size, which is
    // then fixed; so it comes first.
    m_ui->setupUi(this);
    setFixedSize(size());
    m_ui->icon->setPixmap(QPixmap::fromImage(artwork::AppIconImage(32)));
    // Scrolls where the system's fonts need more room than the form gives.
    m_ui->instructions->setPlainText(Instructions() + QStringLiteral("\n\n") + Credits());
}

// Defined here, where Ui::AboutDlg is complete: the header only declares it, and unique_ptr needs
// the full type to delete it.
CAboutDlg::~CAboutDlg() = default;

// The help address follows the preceding sentence directly; the next literal opens with the line
// break that ends it.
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

QString CAboutDlg::Credits() {
    return QString::fromUtf8(
        "[例句]\n"
        "在\"朗读\"选项卡里勾选\"例句\", 每个单词的词意之后会朗读它的例句和中文翻译; "
        "听写时\"提示\"也显示例句.\n"
        "例句来自 Tatoeba 项目 (https://tatoeba.org) 的英汉句对, 是 Tatoeba 贡献者的作品, "
        "按知识共享 署名 2.0 法国 (CC BY 2.0 FR, https://creativecommons.org/licenses/by/2.0/fr/) "
        "许可使用. 每个句对在 tatoeba.org 的编号和作者写在随程序安装的 "
        "share/verbamatic/examples/eng-cmn.tsv 里.\n"
        "没有 Tatoeba 例句的单词使用 WordNet 3.0 的英文例句 (没有中文翻译), 词卡也显示 WordNet "
        "的英文释义. WordNet 3.0 Copyright 2006 by Princeton University (普林斯顿大学), 按 "
        "WordNet 3.0 许可使用; 程序从系统的 wordnet-base 软件包 (/usr/share/wordnet) 读取, "
        "没有安装时只用 Tatoeba 例句.");
}

}  // namespace verbamatic
