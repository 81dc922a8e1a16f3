#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class AboutDlg;
}

namespace verbamatic {

// The instructions for use; closed by "关闭", Enter or Esc.
class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    ~CAboutDlg() override;

    static QString Instructions();
    // Where the example sentences come from and under which licence, as that licence asks.
    static QString Credits();

private:
    std::unique_ptr<Ui::AboutDlg> m_ui;
};

}  // namespace verbamatic
