/*
 * Runs in one of three ways: installing components, removing them, or starting the main window.
 * The first two return false, so the caller ends at once; the start returns true only when the
 * window is up. What is thrown on the way there is caught and becomes one warning box and false.
 */
#include "VerbamaticApp.h"

#include <QApplication>

#include "SplashDlg.h"
#include "Texts.h"

namespace verbamatic {

namespace {

// Long enough for any window manager to map the splash; short enough that a system without one
// does not notice the wait.
constexpr int kSplashPaintLimitMs = 1000;

}  // namespace

CVerbamaticApp::CVerbamaticApp(Environment environment) : m_environment(std::move(environment)) {}

CVerbamaticApp::~CVerbamaticApp() = default;

QString CVerbamaticApp::StartFailureText(int code) {
    return QString::fromUtf8(texts::kStartFailure)
        .replace(QStringLiteral("%d"), QString::number(code));
}

bool CVerbamaticApp::InitInstance(const QString& commandLine) {
    // The whole string is compared, case included: a small i or a longer text starts the trainer.
    if (commandLine == QStringLiteral("I")) {
        InstallComponents();
        return false;
    }
    if (commandLine == QStringLiteral("U")) {
        UninstallComponents();
        return false;
    }
    // Declared outside the try, so that the handler can close it before the warning is shown.
    std::unique_ptr<CSplashDlg> splash;
    try {
        if (m_environment.showSplash) {
            splash = std::make_unique<CSplashDlg>();
            splash->show();
            splash->WaitUntilPainted(kSplashPaintLimitMs);
        }
        m_mainWindow = std::make_unique<CVerbamaticDlg>(m_environment.makeMainWindowParts());
        m_mainWindow->Initialize();
        m_mainWindow->show();
        m_mainWindow->repaint();
        splash.reset();
        return true;
    } catch (...) {
        // Read first, because the default lastError returns errno, and the destructors that run
        // next can change it.
        const int code = m_environment.lastError();
        m_mainWindow.reset();
        splash.reset();
        m_environment.messageBoxes->Show(nullptr, StartFailureText(code),
                                         QString::fromUtf8(texts::kStartFailureCaption),
                                         IMessageBoxes::Icon::Warning);
        return false;
    }
}

void CVerbamaticApp::InstallComponents() {
    // A failed command is told in its own box, and the rest still run.
    for (const ComponentCommand& command : InstallCommands(m_environment.windowsDirectory)) {
        if (!m_environment.launcher->RunAndWait(command.commandLine, command.workingDirectory)) {
            m_environment.messageBoxes->Show(nullptr, QString::fromUtf8(texts::kInstallFailure),
                                             QString::fromUtf8(texts::kInstallFailureCaption),
                                             IMessageBoxes::Icon::Warning);
        }
    }
}

void CVerbamaticApp::UninstallComponents() {
    // Results are dropped: a command that fails neither stops the others nor is told.
    for (const ComponentCommand& command :
         UninstallCommands(m_environment.windowsDirectory, m_environment.currentDirectory)) {
        m_environment.launcher->RunAndWait(command.commandLine, command.workingDirectory);
    }
}

}  // namespace verbamatic
