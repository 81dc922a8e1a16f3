// Verbamatic: the vocabulary trainer.

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <filesystem>

#include "EspeakChineseVoice.h"
#include "FliteEnglishEngine.h"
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

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Verbamatic"));
    QApplication::setOrganizationName(QStringLiteral("Quillmoss"));
    QApplication::setQuitOnLastWindowClosed(false);  // hidden in the tray is still running
    RegisterFontSubstitutions();
    LoadChineseTranslations(application);

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    const QString commandLine = arguments.join(QLatin1Char(' '));

    CQtMessageBoxes messageBoxes;
    CPosixProcessLauncher launcher;
    CVerbamaticApp::Environment environment;
    environment.messageBoxes = &messageBoxes;
    environment.launcher = &launcher;
    environment.currentDirectory = std::filesystem::current_path().string();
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
    QObject::connect(verbamatic.MainWindow(), &CVerbamaticDlg::Ended, &application,
                     &QApplication::quit, Qt::QueuedConnection);
    return application.exec();
}
