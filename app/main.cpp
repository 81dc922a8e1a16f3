// Verbamatic: the vocabulary trainer.

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "AudioOutput.h"
#include "DesktopHome.h"
#include "EspeakChineseVoice.h"
#include "FliteEnglishEngine.h"
#include "LibraryFolder.h"
#include "PlatformChoice.h"
#include "SingleInstance.h"
#include "SoundLogSink.h"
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

constexpr const char* kUsage =
    "Usage: verbamatic [--desktop | I | U]\n"
    "\n"
    "Verbamatic, a vocabulary trainer: plays word libraries from the folder Lib under the\n"
    "working directory, showing, spelling and reading each word and its meaning.\n"
    "\n"
    "  (nothing)   start the trainer in the working directory when it has a folder Lib,\n"
    "              else as --desktop does\n"
    "  --desktop   start the trainer in $XDG_DATA_HOME/Verbamatic (~/.local/share/Verbamatic),\n"
    "              whose Lib folder is made and given the sample libraries on first start;\n"
    "              the desktop menu starts it so\n"
    "  I, U        install or remove the speech components of the Windows edition\n"
    "  --help      show this text;  --version  show the version\n"
    "\n"
    "A second start shows the running trainer's window. Settings are kept in\n"
    "$XDG_CONFIG_HOME/Quillmoss/Verbamatic.reg.\n";

// The sample libraries of an installation: <prefix>/share/verbamatic/Lib beside <prefix>/bin.
std::filesystem::path InstalledSamples() {
    return std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / ".." /
           "share" / "verbamatic" / "Lib";
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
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
    QString commandLine = CommandLine(argc, argv);
    if (commandLine == QStringLiteral("--help") || commandLine == QStringLiteral("-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (commandLine == QStringLiteral("--version")) {
        std::printf("verbamatic %s\n", VERBAMATIC_VERSION);
        return 0;
    }
    // A working directory without Lib is no library folder (a terminal's home folder, say):
    // the trainer then works in the learner's folder, as the desktop menu starts it.
    std::error_code noFolder;
    const bool desktopStart =
        commandLine == QStringLiteral("--desktop") ||
        (commandLine.isEmpty() &&
         !std::filesystem::is_directory(LibraryFolder(std::filesystem::current_path(noFolder)),
                                        noFolder));
    if (desktopStart) {
        commandLine.clear();  // an ordinary start, in another folder
    }
    if (!HasDisplay()) {
        if (IsInstallerCommand(commandLine)) {
            return RunInstallerWithoutDisplay(commandLine);
        }
        std::fprintf(stderr, "%s\n", texts::kNoDisplay);
        return 1;
    }

    PreferXWayland();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Verbamatic"));
    QApplication::setOrganizationName(QStringLiteral("Quillmoss"));
    QApplication::setQuitOnLastWindowClosed(false);  // hidden in the tray is still running
    RegisterFontSubstitutions();
    LoadChineseTranslations(application);
    // Before the sound system starts, so that Ctrl+C, kill and logout reach us.
    CTerminationSignals terminationSignals;
    if (desktopStart) {
        std::filesystem::path samples = InstalledSamples();
        if (const auto home = PrepareDesktopHome(DesktopHomeFolder(), samples)) {
            std::error_code error;
            std::filesystem::current_path(*home, error);
        } else {
            std::fprintf(stderr, "Verbamatic: %s\n", DesktopHomeFolder().c_str());
        }
    }
    CSingleInstance singleInstance;
    if (!IsInstallerCommand(commandLine)) {
        if (singleInstance.AskRunningToShow()) {
            return 0;  // the running trainer shows itself
        }
        singleInstance.Listen();
    }

    CQtMessageBoxes messageBoxes;
    CPosixProcessLauncher launcher;
    CVerbamaticApp::Environment environment = BaseEnvironment(messageBoxes, launcher);
    environment.makeMainWindowParts = [&messageBoxes] {
        MainWindowParts parts;
        // Both voices share one sound output, so that changing voice never reopens the device:
        // the device the environment names (SDL's disk driver writes to the file of that name),
        // the system's default otherwise.
        const auto output = CAudioOutput::Create(Environment("VERBAMATIC_SOUND_DEVICE"));
        std::unique_ptr<ISoundSink> chinese = output->NewSink();
        std::unique_ptr<ISoundSink> english = output->NewSink();
        // For scripts that watch the trainer from outside: whose sound the one device carried.
        CSoundLogSink::LogBoth(chinese, english, Environment("VERBAMATIC_SOUND_LOG"));
        parts.chineseVoice = std::make_unique<CEspeakChineseVoice>(std::move(chinese));
        parts.englishEngine = std::make_unique<CFliteEnglishEngine>(std::move(english));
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
    QObject::connect(&singleInstance, &CSingleInstance::ShowRequested, mainWindow,
                     &CVerbamaticDlg::ShowFromTray);
    // A signal, or the event loop told to end from elsewhere, leaves the way "(&E)退出" does.
    QObject::connect(&terminationSignals, &CTerminationSignals::Received, mainWindow,
                     &CVerbamaticDlg::OnTerminationSignal);
    QObject::connect(&application, &QCoreApplication::aboutToQuit, mainWindow,
                     &CVerbamaticDlg::OnCancel);
    // The session is ending: the session manager may not give us time to leave in order.
    QObject::connect(&application, &QGuiApplication::commitDataRequest, mainWindow,
                     [mainWindow] { mainWindow->SaveSettings(); });
    return application.exec();
}
