// Verbamatic: the vocabulary trainer.

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "EspeakChineseVoice.h"
#include "FliteEnglishEngine.h"
#include "TerminationSignals.h"
#include "Texts.h"
#include "VerbamaticApp.h"

using namespace verbamatic;

namespace {

// The forms name Windows faces; give them the Chinese faces of this system so that Chinese is
// drawn with simplified-Chinese glyphs, not Japanese ones or boxes.
void RegisterFontSubstitutions() {
    const QStringList serif = {QStringLiteral("Noto Serif CJK SC"),
                               QStringLiteral("Noto Sans CJK SC"), QStringLiteral("AR PL UMing CN"),
                               QStringLiteral("WenQuanYi Zen Hei")};
    const QStringList sans = {QStringLiteral("Noto Sans CJK SC"),
                              QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("DejaVu Sans")};
    QFont::insertSubstitutions(QString::fromUtf8("宋体"), serif);
    QFont::insertSubstitutions(QStringLiteral("SimSun"), serif);
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
    QFont::insertSubstitutions(QStringLiteral("MS Shell Dlg"), sans);
}

void LoadChineseTranslations(QApplication& application) {
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    }
}

// The command line as one string, program name excluded, as the trainer reads it.
QString CommandLine(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments.join(QLatin1Char(' '));
}

// Whether a window can be shown at all. Qt ends the process when it finds no display, so this is
// asked before the application object exists.
bool HasDisplay() {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

bool IsInstallerCommand(const QString& commandLine) {
    return commandLine == QStringLiteral("I") || commandLine == QStringLiteral("U");
}

// "I" and "U" without a display: the installer's messages go to standard error.
CVerbamaticApp::Environment BaseEnvironment(IMessageBoxes& messageBoxes,
                                            IProcessLauncher& launcher) {
    CVerbamaticApp::Environment environment;
    environment.messageBoxes = &messageBoxes;
    environment.launcher = &launcher;
    environment.currentDirectory = std::filesystem::current_path().string();
    return environment;
}

int RunInstallerWithoutDisplay(const QString& commandLine) {
    CConsoleMessageBoxes messageBoxes;
    CPosixProcessLauncher launcher;
    CVerbamaticApp verbamatic(BaseEnvironment(messageBoxes, launcher));
    verbamatic.InitInstance(commandLine);
    return messageBoxes.ShownCount() == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const QString commandLine = CommandLine(argc, argv);
    if (!HasDisplay()) {
        if (IsInstallerCommand(commandLine)) {
            return RunInstallerWithoutDisplay(commandLine);
        }
        std::fprintf(stderr, "%s\n", texts::kNoDisplay);
        return 1;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Verbamatic"));
    QApplication::setOrganizationName(QStringLiteral("Quillmoss"));
    QApplication::setQuitOnLastWindowClosed(false);  // hidden in the tray is still running
    RegisterFontSubstitutions();
    LoadChineseTranslations(application);
    // Before the sound system starts, so that Ctrl+C, kill and logout reach us.
    CTerminationSignals terminationSignals;

    CQtMessageBoxes messageBoxes;
    CPosixProcessLauncher launcher;
    CVerbamaticApp::Environment environment = BaseEnvironment(messageBoxes, launcher);
    environment.makeMainWindowParts = [&messageBoxes] {
        MainWindowParts parts;
        parts.chineseVoice = std::make_unique<CEspeakChineseVoice>();
        parts.englishEngine = std::make_unique<CFliteEnglishEngine>();
        parts.trayIcon = std::make_unique<CQtTrayIcon>();
        parts.messageBoxes = &messageBoxes;
        return parts;
    };
    CVerbamaticApp verbamatic(std::move(environment));
    if (!verbamatic.InitInstance(commandLine)) {
        return 0;
    }
    CVerbamaticDlg* mainWindow = verbamatic.MainWindow();
    QObject::connect(mainWindow, &CVerbamaticDlg::Ended, &application, &QApplication::quit,
                     Qt::QueuedConnection);
    // A signal, or the event loop told to end from elsewhere, leaves the way "(&E)退出" does.
    QObject::connect(&terminationSignals, &CTerminationSignals::Received, mainWindow,
                     &CVerbamaticDlg::OnCancel);
    QObject::connect(&application, &QCoreApplication::aboutToQuit, mainWindow,
                     &CVerbamaticDlg::OnCancel);
    // The session is ending: the session manager may not give us time to leave in order.
    QObject::connect(&application, &QGuiApplication::commitDataRequest, mainWindow,
                     [mainWindow] { mainWindow->GetOptions().Exchange(true); });
    return application.exec();
}
