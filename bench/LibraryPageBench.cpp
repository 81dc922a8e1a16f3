// The library page's figures, off screen:
//  - RefreshLibraryList over a Lib folder of 10,000 files (listing, sizes, the name sort);
//  - choosing a 50 MB library never played: how long the window is held, and when its size in
//    words is on the line;
//  - from the Play click to the first word in the show box, for a 50 MB library, through the real
//    main window, playback and show box (the speech engines are instant stand-ins: the figure is
//    loading and handing over, not speaking).
//
//   QT_QPA_PLATFORM=offscreen library_page_bench [files] [megabytes]

#include <QApplication>
#include <QLabel>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "FakeSpeechEngines.h"
#include "MessageBoxes.h"
#include "TempDir.h"
#include "TrayIcon.h"
#include "VerbamaticDlg.h"
#include "WordLibraryDialog.h"

using namespace verbamatic;
using Clock = std::chrono::steady_clock;

namespace {

double Milliseconds(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

class SilentBoxes : public IMessageBoxes {
public:
    void Show(QWidget*, const QString&, const QString&, Icon) override {}
    bool AskOkCancel(QWidget*, const QString&, const QString&) override { return false; }
    bool AskRetryAbandon(QWidget*, const QString&, const QString&) override { return false; }
};

class NoTray : public ITrayIcon {
public:
    bool IsAvailable() const override { return true; }
    void Add(const QIcon&, const QString&) override {}
    void Remove() override {}
    bool IsPresent() const override { return false; }
    void OnDoubleClick(std::function<void()>) override {}
    void SetMenu(std::vector<MenuEntry>) override {}
};

void Select(CWordLibraryDialog& page, const std::string& name) {
    auto* list = page.findChild<QTreeView*>(QStringLiteral("m_list"));
    for (int row = 0; row < page.Model().rowCount(); ++row) {
        if (page.Model().Row(row).name == name) {
            list->setCurrentIndex(page.Model().index(row, 0));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 10'000;
    const int megabytes = argc > 2 ? std::atoi(argv[2]) : 50;

    test::TempDir dir;
    const auto lib = dir.path() / "Lib";
    std::filesystem::create_directories(lib);
    // Names as learners give them: Chinese, pinyin and English, with sizes all over.
    const char* stems[] = {"四级词汇", "kaoyan", "托福核心", "GRE words", "高中英语", "liuji"};
    for (int i = 0; i < files; ++i) {
        std::ofstream(lib / (std::string(stems[i % 6]) + " " + std::to_string(i) + ".lib"))
            << std::string(static_cast<std::size_t>((i * 7919) % 5000), 'x');
    }
    {
        std::ofstream big(lib / "big.lib", std::ios::binary);
        const std::string line = "[W]abandon[T]2'b15nd2n[M]vt. \xB7\xC5\xC6\xFA\xA3\xBB\xC5\xD7\xC6\xFA\r\n";
        for (std::size_t written = 0; written < std::size_t(megabytes) << 20; written += line.size()) {
            big << line;
        }
    }
    std::filesystem::current_path(dir.path());

    SilentBoxes boxes;
    MainWindowParts parts;
    parts.settingsFile = dir.path() / "settings.reg";
    parts.chineseVoice = std::make_unique<test::FakeChineseVoice>();
    parts.englishEngine = std::make_unique<test::FakeEnglishEngine>();
    parts.trayIcon = std::make_unique<NoTray>();
    parts.messageBoxes = &boxes;
    CVerbamaticDlg window(std::move(parts));
    window.Initialize();
    window.show();
    CWordLibraryDialog& page = window.LibraryPage();

    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        const auto start = Clock::now();
        page.RefreshLibraryList();
        best = std::min(best, Milliseconds(start));
    }
    std::printf("RefreshLibraryList, %d files: best of 5 %.1f ms\n", files + 1, best);

    {
        auto* label = page.findChild<QLabel*>(QStringLiteral("m_info"));
        const auto start = Clock::now();
        Select(page, "big.lib");
        const double held = Milliseconds(start);
        while (!label->text().startsWith(QString::fromUtf8("共 "))) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        std::printf("Choosing a %d MB library never played: the window held %.1f ms; \"%s\" "
                    "shown after %.0f ms\n",
                    megabytes, held, label->text().toUtf8().constData(), Milliseconds(start));
    }

    best = 1e9;
    for (int run = 0; run < 3; ++run) {
        Select(page, "big.lib");
        const auto start = Clock::now();
        page.OnPlay();
        while (!window.ShowBox().Content().wordMode) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        best = std::min(best, Milliseconds(start));
        page.OnStop();
        QCoreApplication::processEvents();
    }
    std::printf("Play click to the first word in the show box, %d MB library: best of 3 %.1f ms\n",
                megabytes, best);
    window.OnCancel();
    return 0;
}
