#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class SplashDlg;
}

namespace verbamatic {

// Shown while the main window starts: a picture and "正在启动...". Enter and Esc leave it.
class CSplashDlg : public QDialog {
    Q_OBJECT

public:
    explicit CSplashDlg(QWidget* parent = nullptr);
    ~CSplashDlg() override;

    void accept() override {}
    void reject() override {}

private:
    std::unique_ptr<Ui::SplashDlg> m_ui;
};

}  // namespace verbamatic
