#pragma once

#include <QDialog>
#include <memory>

class QEventLoop;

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

    // Runs the event loop until the window has been painted once, at most `limitMs`: a window
    // manager maps a new window some time after show(), and without this wait the picture would
    // appear only when the main window is already up. True when it was painted.
    bool WaitUntilPainted(int limitMs);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_painted = false;
    QEventLoop* m_waitLoop = nullptr;
    std::unique_ptr<Ui::SplashDlg> m_ui;
};

}  // namespace verbamatic
