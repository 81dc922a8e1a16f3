#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "ComponentInstaller.h"
#include "MessageBoxes.h"
#include "VerbamaticDlg.h"

namespace verbamatic {

// Decides from the command line whether this run installs or removes the speech components or
// starts the trainer, and turns a failed start into one message.
class CVerbamaticApp {
public:
    struct Environment {
        IMessageBoxes* messageBoxes = nullptr;
        IProcessLauncher* launcher = nullptr;
        std::function<MainWindowParts()> makeMainWindowParts;
        std::function<int()> lastError = [] { return errno; };
        std::string windowsDirectory = WindowsDirectory();
        std::string currentDirectory;
        bool showSplash = true;
    };

    explicit CVerbamaticApp(Environment environment);
    ~CVerbamaticApp();

    // The whole argument string, program name excluded. True when the main window is up and the
    // event loop is to run; false to end at once.
    bool InitInstance(const QString& commandLine);
    void InstallComponents();
    void UninstallComponents();

    CVerbamaticDlg* MainWindow() const { return m_mainWindow.get(); }
    static QString StartFailureText(int code);

private:
    Environment m_environment;
    std::unique_ptr<CVerbamaticDlg> m_mainWindow;
};

}  // namespace verbamatic
