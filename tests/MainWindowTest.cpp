/*
 * Drives the trainer's main window, its dialogs and pages, and the start-up and shutdown code
 * around them, against fake voices, tray, clock and message boxes. The fixture hands the fakes to
 * a window and keeps plain pointers to them, so a test can set them up between Make and Initialize
 * and read afterwards what the window did to them. Settings and the learner's record lie in a
 * temporary folder shared by the windows of one test, so a second window acts as the next run.
 * Playback works on a thread whose messages arrive through the event loop, and dictation is modal;
 * waits therefore keep events running, and whatever acts inside a dialog is queued before the call
 * that opens it.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QContextMenuEvent>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QSlider>
#include <QWindow>
#include <csignal>
#include <functional>
#include <memory>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "AboutDlg.h"
#include "DictationDialog.h"
#include "ProgressDialog.h"
#include "ProgressWindow.h"
#include <QSpinBox>
#include <QShortcut>
#include <QAbstractSpinBox>
#include "ReadDialog.h"
#include "WordBarDialog.h"
#include "FakeMessageBoxes.h"
#include "FakeSpeechEngines.h"
#include "FillingDisk.h"
#include "FontConversion.h"
#include "GbkCodec.h"
#include "OwnerDrawButton.h"
#include "RegistryFile.h"
#include "SingleInstance.h"
#include "SplashDlg.h"
#include "TabControl.h"
#include "LocalDays.h"
#include "RecordKeeper.h"
#include "TempDir.h"
#include "TerminationSignals.h"
#include "Texts.h"
#include "VerbamaticApp.h"
#include "WordLibraryDialog.h"
#include "WordShowBox.h"

namespace verbamatic {
namespace {

// Runs `act` on the dictation dialog once it is open: it is modal, so the test goes on inside it.
void WhenDictationOpens(std::function<void(CDictationDialog&)> act) {
    // The function is held by a shared pointer that its own lambda captures, so it can queue
    // itself again after this call has returned. That makes a cycle: the function keeps itself
    // alive until it is emptied when the dialog is found.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [poll, act = std::move(act)] {
        // The cast gives null both when nothing modal is open and when the modal widget is of
        // another class, so a different dialog in front just means another look 20 ms later.
        auto* dialog = qobject_cast<CDictationDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            QTimer::singleShot(20, *poll);
            return;
        }
        const auto run = act;  // this copy of the poll is the timer's: the original may go now
        *poll = nullptr;
        // This runs in the event loop of the open dialog, while the caller is still waiting in the
        // call that opened it. That is why `act` may capture the test's locals by reference. It
        // has to close the dialog, or the test does not get past that call.
        run(*dialog);
    };
    // The first look is queued and not made now, because the dialog does not exist yet. Call this
    // before the line that opens the dictation: that line blocks, and the timer then fires inside
    // the dialog.
    QTimer::singleShot(0, *poll);
}

// The progress tab reads on a thread of its own: its figures are there once the read comes.
bool FiguresCome(const CProgressDialog& page) {
    // qWaitFor keeps handling events, which lets the finished read reach the page. With no read
    // under way it returns true at once; after ten seconds of reading it gives false, so callers
    // assert on the result before they use the figures.
    return QTest::qWaitFor([&] { return !page.IsReading(); }, 10000);
}

using test::FakeChineseVoice;
using test::FakeMessageBoxes;
using test::FakeEnglishEngine;
using test::TempDir;

// Stored looks values up under this key. It has to match the one the settings are saved under, or
// each lookup comes back empty.
constexpr const char* kKey = "HKEY_LOCAL_MACHINE\\Software\\Quillmoss\\Verbamatic";

// A tray that keeps what it is given, so a test can read the icon's state and call the handlers as
// a user's click would. The window takes ownership of it; the fixture's `tray` pointer is for
// setting `available` before Initialize and for looking afterwards.
class FakeTray : public ITrayIcon {
public:
    bool IsAvailable() const override { return available; }
    // Counts only the step from absent to present. Adding an icon that is already there renews the
    // tip and leaves `added` alone, so start-up followed by two hidings still gives 1, while a
    // removal and a new Add in between would give 2.
    void Add(const QIcon&, const QString& value) override {
        if (!present) {
            ++added;
        }
        present = true;
        tip = value;
    }
    void Remove() override { present = false; }
    bool IsPresent() const override { return present; }
    // The handler is kept so that a test can play the double click by calling it. Calling it
    // before the window has set one would throw, as an empty std::function does.
    void OnDoubleClick(std::function<void()> handler) override { doubleClick = std::move(handler); }
    void SetMenu(std::vector<MenuEntry> entries) override { menu = std::move(entries); }

    bool available = true;
    std::vector<MenuEntry> menu;
    bool present = false;
    int added = 0;
    QString tip;
    std::function<void()> doubleClick;
};

// Gives the colour the test has set, without opening a dialog. It keeps a reference to the
// fixture's `colorAnswer` and not a copy, so a test may set the answer after the window has been
// made.
class AnsweringColorChooser : public IColorChooser {
public:
    explicit AnsweringColorChooser(const std::optional<std::uint32_t>& answer) : m_answer(answer) {}
    std::optional<std::uint32_t> Choose(QWidget*, std::uint32_t) override { return m_answer; }

private:
    // Refers to a member of the fixture, which outlives the windows because these are locals of
    // the test bodies. Holding the optional by value would freeze the answer at the empty one it
    // has when Make runs.
    const std::optional<std::uint32_t>& m_answer;
};

// Makes pauses take no time, so a library plays to its end as fast as its steps run. Tests that
// need playback to stand still at a known point pass another clock to Make.
class InstantClock : public IPlaybackClock {
public:
    void Sleep(std::chrono::milliseconds) override {}
};

// Every pause waits until the gate opens.
class GateClock : public IPlaybackClock {
public:
    // Runs on the playback thread and counts the pause before waiting, so that Sleeping can tell
    // the test that playback has got this far. Once the gate is open the condition holds for good,
    // and later pauses return at once.
    void Sleep(std::chrono::milliseconds) override {
        std::unique_lock lock(m_mutex);
        ++m_sleeping;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_open; });
    }
    // True from the first pause on. The count is not lowered when a pause ends, so this says that
    // a pause has been reached, not that one is going on now.
    bool Sleeping() {
        std::lock_guard lock(m_mutex);
        return m_sleeping > 0;
    }
    // Sets the flag under the same mutex the sleeper tests it with, so the wake-up cannot fall
    // between its test and its wait. There is no way to close the gate again. Interrupting
    // playback does not open it either, so a test has to call this before or during Stop.
    void Open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_sleeping = 0;
    bool m_open = false;
};

// Builds main windows over fake engines, tray and message boxes, with settings in a temporary
// folder that outlives each window, as the real settings file outlives each run.
class MainWindow : public ::testing::Test {
protected:
    // Builds a window without initialising it, so that a test can first change the fakes, for
    // example take the tray or the sound away. Each call points `chinese`, `english` and `tray` at
    // the new window's fakes; the pointers from an earlier window are gone. Without a clock given,
    // pauses take no time.
    std::unique_ptr<CVerbamaticDlg> Make(std::vector<std::string> englishVoices = {"kal", "awb",
                                                                                   "slt"},
                                         bool withEnglish = true,
                                         std::unique_ptr<IPlaybackClock> clock = nullptr) {
        MainWindowParts parts;
        parts.settingsFile = settingsFile;
        parts.recordFile = recordFile;
        auto chineseVoice = std::make_unique<FakeChineseVoice>();
        // The plain pointer has to be taken before the move on the next line, after which
        // `chineseVoice` is null. The same order is kept for the English engine and the tray.
        chinese = chineseVoice.get();
        parts.chineseVoice = std::move(chineseVoice);
        // Two different states lead to having no English voice: an engine with an empty list of
        // names, and no engine at all. In the second `english` is null and must not be used by the
        // test.
        if (withEnglish) {
            auto englishEngine = std::make_unique<FakeEnglishEngine>();
            englishEngine->names = std::move(englishVoices);
            english = englishEngine.get();
            parts.englishEngine = std::move(englishEngine);
        } else {
            english = nullptr;
        }
        auto trayIcon = std::make_unique<FakeTray>();
        tray = trayIcon.get();
        parts.trayIcon = std::move(trayIcon);
        parts.clock = clock ? std::move(clock) : std::make_unique<InstantClock>();
        // Only lent to the window, unlike the parts moved in around it: the boxes belong to the
        // fixture, so one list of messages can be read across several windows.
        parts.messageBoxes = &boxes;
        parts.colorChooser = std::make_unique<AnsweringColorChooser>(colorAnswer);
        return std::make_unique<CVerbamaticDlg>(std::move(parts));
    }
    // A window past start-up and on screen. Initialize leaves it in the tray when there is one, so
    // show() follows to bring it up directly, without the tray's way of restoring it. Passing `{}`
    // for the voices means an empty list, not the three default names.
    std::unique_ptr<CVerbamaticDlg> Started(std::vector<std::string> voices = {"kal", "awb", "slt"},
                                            bool withEnglish = true) {
        auto window = Make(std::move(voices), withEnglish);
        window->Initialize();
        window->show();
        return window;
    }
    // Reads a number from the settings file itself and not through COptions, so it proves what
    // reached the disk. The result is empty if the value is absent or is not four bytes long.
    std::optional<std::uint32_t> Stored(const char* name) const {
        const auto document = CRegistryDocument::Parse(test::ReadAll(settingsFile));
        const RegistryValue* value = document.Find(kKey, name);
        if (value == nullptr || value->data.size() != 4) {
            return std::nullopt;
        }
        // The bytes are stored lowest first: B4 00 00 00 gives 180. The top byte is made unsigned
        // before its shift, because a byte of 80 hex or more moved up by 24 bits would not fit in
        // a signed int.
        return value->data[0] | (value->data[1] << 8) | (value->data[2] << 16) |
               (static_cast<std::uint32_t>(value->data[3]) << 24);
    }

    // Has to stay the first member. Members are initialised in the order they are declared, and
    // the two paths below are built from it; being first, it is also destroyed last, after what
    // uses the folder.
    TempDir dir;
    std::filesystem::path settingsFile = dir.path() / "Quillmoss" / "Verbamatic.reg";
    std::filesystem::path recordFile = dir.path() / "Verbamatic" / "record.sqlite";
    FakeMessageBoxes boxes;
    // These three point into the window made last, which owns the objects. They dangle once that
    // window is destroyed, so a test reads them while its window is in scope.
    FakeChineseVoice* chinese = nullptr;
    FakeEnglishEngine* english = nullptr;
    FakeTray* tray = nullptr;
    std::optional<std::uint32_t> colorAnswer;  // what the colour chooser answers
};

// Uses Make and not Started, whose show() would hide the very thing looked at here: that
// Initialize leaves the window in the tray while the show box is on screen.
TEST_F(MainWindow, StartUpGreetsPromptsAndGoesToTheTray) {
    auto window = Make();
    window->Initialize();
    EXPECT_EQ(chinese->spoken, std::vector<std::string>{texts::kGreeting});
    EXPECT_EQ(window->ShowBox().Content().message, Utf8ToGbk(texts::kPrompt).value());
    EXPECT_FALSE(window->ShowBox().Content().wordMode);
    EXPECT_TRUE(window->ShowBox().isVisible());
    EXPECT_TRUE(tray->present);
    EXPECT_EQ(tray->tip, "Verbamatic");
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(std::filesystem::exists(settingsFile)) << "start-up saves nothing";
}

// On the first run nothing is stored: the reading page lists the voice that speaks, and the
// display page names the face the box is drawn in.
TEST_F(MainWindow, FirstRunShowsTheVoiceAndFaceInUse) {
    ASSERT_FALSE(std::filesystem::exists(settingsFile));
    auto window = Started();
    EXPECT_EQ(english->voice, 1);
    EXPECT_EQ(window->GetOptions().ActorEN, 1);
    auto* voices = window->Tabs().Page(1)->findChild<QComboBox*>(QStringLiteral("comboVoice"));
    ASSERT_NE(voices, nullptr);
    EXPECT_EQ(voices->currentIndex(), 0);
    EXPECT_TRUE(voices->currentText().endsWith(QStringLiteral("1: kal")))
        << voices->currentText().toStdString();
    auto* face = window->Tabs().Page(2)->findChild<QLineEdit*>(QStringLiteral("editFace"));
    ASSERT_NE(face, nullptr);
    EXPECT_FALSE(face->text().isEmpty());
    // QFontInfo gives the family that is really used to draw, which may differ from the one asked
    // for when that font is not installed. Comparing with the stored name alone would make the
    // result depend on the machine's fonts.
    EXPECT_EQ(face->text(), QFontInfo(FontFromLogFont(window->GetOptions().Font.Get())).family());
    // Hiding is what saves. Until here the choice of voice 1 was in memory only; now it must be in
    // the file, so that the next run finds a voice stored.
    window->OnOK();
    EXPECT_EQ(Stored("ActorEN"), 1u);
}

// Three runs over one settings file. The braces end each run, destroying its window or options
// before the next one reads the file.
TEST_F(MainWindow, EnglishVoiceAtStartUp) {
    {
        COptions stored(settingsFile);
        stored.ActorEN = 17;
        ASSERT_TRUE(stored.Save());
    }
    {
        // The stored voice 17 does not exist: voice 1 serves; the reading page, finding no line
        // for it, stores 0.
        auto window = Started();
        EXPECT_EQ(english->voice, 1);
        EXPECT_EQ(window->GetOptions().ActorEN, 0);
        EXPECT_EQ(window->GetOptions().EnglishVoiceNames.GetCount(), 3);
        EXPECT_EQ(english->spoken, std::vector<std::string>{""});
        // Set to values that differ from those of a fresh start, so that the next run can only
        // have them from the file. OnOK writes them.
        window->GetOptions().ActorEN = 2;
        window->GetOptions().RateEN = 180;
        window->GetOptions().RateCN = -4;
        window->OnOK();
    }
    {
        auto window = Started();
        EXPECT_EQ(english->voice, 2);
        EXPECT_EQ(english->speed, 180) << "the stored speed comes back";
        EXPECT_EQ(chinese->rate, -4) << "and the stored Chinese rate";
        EXPECT_TRUE(boxes.shown.empty());
    }
}

// Settings that cannot be saved (a read-only file) are read all the same; the failure to save is
// told once, in the status line.
TEST_F(MainWindow, SettingsThatCannotBeSavedAreToldOnce) {
    {
        COptions stored(settingsFile);
        stored.RateEN = 150;
        ASSERT_TRUE(stored.Save());
    }
    ::chmod(settingsFile.c_str(), 0444);
    // The window opens after the file has been made read-only, so reading the 150 works and the
    // first attempt to save is the one that fails.
    auto window = Started();
    EXPECT_EQ(window->GetOptions().RateEN, 150);
    auto* status = window->Tabs().Page(0)->findChild<QLabel*>(QStringLiteral("m_info"));
    ASSERT_NE(status, nullptr);
    // Changes the option in memory, so that the file's 150 and the window's 120 differ. The last
    // check tells from this that nothing was written.
    window->GetOptions().RateEN = 120;
    window->OnOK();
    EXPECT_EQ(status->text(), QString::fromUtf8("无法保存设置: ") +
                                  QString::fromStdString(settingsFile.string()));
    // Overwrites the message, so that a second telling would be seen: if the next failed save
    // spoke again, the label would no longer say "later".
    status->setText(QStringLiteral("later"));
    window->OnOK();
    EXPECT_EQ(status->text(), QStringLiteral("later")) << "told once";
    // Read by a new object straight from the file, since the window's own options hold 120 by now.
    COptions again(settingsFile);
    EXPECT_EQ(again.RateEN, 150) << "the file stays as it was";
}

// The first pass has an engine without voices, the second no engine. The file is not removed in
// between, so the second pass starts with reading already switched off and must still show the
// notice. The window with voices at the end starts from that same file and must stay quiet.
TEST_F(MainWindow, WithoutEnglishVoicesReadingIsSwitchedOffAndSaved) {
    for (bool engineInstalled : {true, false}) {
        boxes.shown.clear();
        auto window = Started({}, engineInstalled);
        EXPECT_EQ(window->GetOptions().Read, 0);
        EXPECT_EQ(Stored("Read"), 0u);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, QString::fromUtf8(texts::kNoEnglishVoice));
        EXPECT_EQ(boxes.shown[0].caption, QString::fromUtf8("提示"));
        EXPECT_EQ(boxes.shown[0].icon, IMessageBoxes::Icon::Information);
    }
    boxes.shown.clear();
    auto withVoices = Started();
    EXPECT_TRUE(boxes.shown.empty()) << "voices installed again: no notice";
}

// Both voices lose their sound between Make and Initialize, because start-up is when it is
// noticed. Two silent voices must still give one message and not one for each.
TEST_F(MainWindow, NoSoundDeviceIsToldOnce) {
    auto window = Make();
    chinese->sound = false;
    english->sound = false;
    window->Initialize();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QString::fromUtf8(texts::kNoSound));
}

TEST_F(MainWindow, SelectedPageLiesTenPixelsInside) {
    auto window = Started();
    CTabControl& tabs = window->Tabs();
    ASSERT_EQ(tabs.Bar()->count(), 4);
    EXPECT_EQ(tabs.Bar()->tabText(0), QString::fromUtf8("词库"));
    EXPECT_EQ(tabs.Bar()->tabText(1), QString::fromUtf8("朗读"));
    EXPECT_EQ(tabs.Bar()->tabText(2), QString::fromUtf8("显示"));
    EXPECT_EQ(tabs.Bar()->tabText(3), QString::fromUtf8("进度"));
    // Page 0 comes last so that it is reached from page 3 by a real change: QTabBar signals a new
    // current tab only when the index differs from the one before.
    for (int index : {1, 2, 3, 0}) {
        tabs.Bar()->setCurrentIndex(index);
        for (int other = 0; other < 4; ++other) {
            EXPECT_EQ(tabs.Page(other)->isVisible(), other == index) << index << " " << other;
        }
        const QRect page = tabs.Page(index)->geometry();
        // tabRect is given in the bar's own coordinates. Moved by the bar's position it can be
        // compared with the page, which lies in the tab control.
        const QRect item = tabs.Bar()->tabRect(index).translated(tabs.Bar()->pos());
        EXPECT_EQ(page.left(), 10);
        // QRect's bottom is the last row inside it, so the row below is bottom + 1, and the page
        // starts ten further on. A tab from row 0 with a height of 24 ends at 23, which puts the
        // page's top at 34. The right and lower edges below need the same + 1.
        EXPECT_EQ(page.top(), item.bottom() + 1 + 10);
        EXPECT_EQ(page.right() + 1, tabs.width() - 10);
        EXPECT_EQ(page.bottom() + 1, tabs.height() - 10);
    }
}

TEST_F(MainWindow, HideShowAndTray) {
    auto window = Started();
    // Hidden twice on purpose: the icon has been there since start-up, so neither call may add
    // another one.
    window->OnOK();
    window->OnOK();
    EXPECT_EQ(tray->added, 1) << "one icon at most";
    EXPECT_FALSE(window->isVisible());
    ASSERT_TRUE(std::filesystem::exists(settingsFile)) << "hiding saves the settings";
    tray->doubleClick();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(tray->present) << "the icon stays";

    // The change of state reaches the window as an event, so events are run before looking whether
    // it went to the tray. Looking straight after this line could come too early.
    window->setWindowState(Qt::WindowMinimized);
    QTest::qWait(1);
    QApplication::processEvents();
    EXPECT_FALSE(window->isVisible()) << "minimising goes to the tray";
    tray->doubleClick();
    EXPECT_FALSE(window->isMinimized());
}

// Trays that speak StatusNotifierItem report every click as Trigger; XEmbed trays send Trigger
// then DoubleClick. Either brings the window back; the right button does not.
TEST(TrayIcon, ClicksThatRestoreTheWindow) {
    const std::vector<std::pair<QSystemTrayIcon::ActivationReason, bool>> cases = {
        {QSystemTrayIcon::Trigger, true},
        {QSystemTrayIcon::DoubleClick, true},
        {QSystemTrayIcon::Context, false},
        {QSystemTrayIcon::MiddleClick, false},
        {QSystemTrayIcon::Unknown, false},
    };
    // Restores is static, so the choice of clicks is examined without a system tray, which the
    // machine running the tests may not have.
    for (const auto& [why, restores] : cases) {
        EXPECT_EQ(CQtTrayIcon::Restores(why), restores) << why;
    }
}

// The show box stays above the main window as an owned window would, and stays on screen while
// the main window is in the tray.
TEST_F(MainWindow, ShowBoxStaysAboveTheMainWindowAndOutlivesItsHiding) {
    auto window = Started();
    // A widget has no window handle until its native window is made, and the next line goes
    // through it. The stacking order itself is up to the window manager; what can be examined here
    // is the owner it is told about.
    ASSERT_NE(window->ShowBox().windowHandle(), nullptr);
    EXPECT_EQ(window->ShowBox().windowHandle()->transientParent(), window->windowHandle());
    window->OnOK();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->ShowBox().isVisible());
}

// Without a tray, hiding minimises the window; window managers minimise an owned window with its
// owner, so the box has none while the window is minimised, and gets it back after.
TEST_F(MainWindow, WithoutATrayTheBoxOutlivesTheMinimisedWindow) {
    auto window = Make();
    // Has to be set before Initialize, where the window first needs to know whether there is a
    // tray to go to.
    tray->available = false;
    window->Initialize();
    window->show();
    window->OnOK();
    ASSERT_TRUE(window->isMinimized());
    // Null while minimised, then the main window again after ShowFromTray. Both ends matter: an
    // owner kept would take the box off the screen with the window, and one not restored would let
    // the box fall behind it.
    EXPECT_EQ(window->ShowBox().windowHandle()->transientParent(), nullptr);
    EXPECT_TRUE(window->ShowBox().isVisible());
    window->ShowFromTray();
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(window->ShowBox().windowHandle()->transientParent(), window->windowHandle());
}

// A second start asks the first to show itself and ends; a name left by a crash is taken over.
TEST(SingleInstance, SecondStartShowsTheFirst) {
    // The process number is part of the name, so test programs running side by side do not answer
    // each other and a trainer running on the same desktop is not asked.
    const QString name = QStringLiteral("verbamatic-test-%1").arg(QCoreApplication::applicationPid());
    CSingleInstance first(name);
    // Asked before Listen, because a start first looks for a running one and becomes that one
    // itself only when nobody answers.
    EXPECT_FALSE(first.AskRunningToShow()) << "nobody runs yet";
    ASSERT_TRUE(first.Listen());
    // The spy is in place before the second instance asks, so the request cannot be missed. Both
    // instances live on this thread: the first gets to handle the request only when the wait below
    // runs the event loop.
    QSignalSpy shown(&first, &CSingleInstance::ShowRequested);
    CSingleInstance second(name);
    EXPECT_TRUE(second.AskRunningToShow());
    ASSERT_TRUE(shown.wait(5000));
    EXPECT_EQ(shown.count(), 1);
}

// SIGTERM, SIGINT and SIGHUP arrive as a Qt signal on the event loop, once each.
TEST(TerminationSignals, ArriveOnTheEventLoop) {
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        // A new watcher for each signal, so each pass also shows that watching can be taken up
        // again after the one before has been destroyed.
        CTerminationSignals watcher;
        // Must hold before the signal is raised. With no handler installed, the default action for
        // all three signals is to end the process, and with it the whole test run.
        ASSERT_TRUE(watcher.IsActive());
        QSignalSpy received(&watcher, &CTerminationSignals::Received);
        ASSERT_EQ(::raise(number), 0);
        // raise() returns after the handler has run, yet nothing has been emitted by then: the
        // signal is turned into a Qt signal on the event loop, which runs in this wait.
        ASSERT_TRUE(received.wait(5000)) << number;
        EXPECT_EQ(received.count(), 1);
        EXPECT_EQ(received.at(0).at(0).toInt(), number);
    }
}

TEST_F(MainWindow, WithoutATrayHidingMinimisesInstead) {
    auto window = Make();
    tray->available = false;
    window->Initialize();
    window->show();
    EXPECT_TRUE(window->isVisible()) << "start-up leaves the window up";
    window->OnOK();
    EXPECT_TRUE(window->isMinimized());
    EXPECT_FALSE(tray->present);
}

// The three ways out have to end alike. Each gets a window that is playing, so stopping the
// playback is part of what is examined, along with saving, taking the icon away and telling
// `Ended` once.
TEST_F(MainWindow, EveryWayOutSavesStopsAndEnds) {
    using Exit = std::function<void(CVerbamaticDlg&)>;
    const std::vector<std::pair<const char*, Exit>> exits = {
        {"exit button", [](CVerbamaticDlg& w) { w.OnCancel(); }},
        {"Esc", [](CVerbamaticDlg& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        {"close box", [](CVerbamaticDlg& w) { w.close(); }},
    };
    for (const auto& [name, exit] : exits) {
        // Removed for each pass, because the file left by the way out before would make the check
        // for a saved file pass whatever this one does.
        std::filesystem::remove(settingsFile);
        auto window = Started();
        // Brings the window up as the tray would, so that the Esc key and the close request reach
        // a window on screen.
        window->ShowFromTray();
        window->GetOptions().LibraryPath = dir.Write("lib", "a\nb\nc\n").string();
        ASSERT_TRUE(window->Play()) << name;
        QSignalSpy ended(window.get(), &CVerbamaticDlg::Ended);
        exit(*window);
        EXPECT_EQ(ended.count(), 1) << name;
        EXPECT_TRUE(window->HasEnded()) << name;
        EXPECT_FALSE(window->IsPlaying()) << name;
        EXPECT_FALSE(tray->present) << name;
        EXPECT_TRUE(std::filesystem::exists(settingsFile)) << name;
        EXPECT_EQ(window->ShowBox().Content().message, "\xB2\xA5\xB7\xC5\xD2\xD1\xCD\xA3\xD6\xB9.");
    }
}

// Stop waits for the word under way; meanwhile the window goes on handling its events (here a
// timer, which is what lets the word finish).
// Follows playback as the library page does: positions kept in the record, stop on the end.
class FollowingPage : public IPlaybackWindow {
public:
    explicit FollowingPage(CVerbamaticDlg& window) : m_window(window) {}
    // Called on the window's own thread. Each position is kept as it is played, so the record
    // knows where a later Play goes on. On the end, Stop comes before `stopped` is set: PlayToEnd
    // waits for that flag, and the next Play must find the window already stopped.
    void OnPlaybackMessage(PlaybackMessage message, std::uint32_t count,
                           std::uint32_t position) override {
        if (message == WM_PLAY_PROGRESS) {
            positions.push_back(position);
            m_window.KeepPosition(position, count);
        } else if (message == WM_PLAY_ALL_SKIPPED) {
            allSkipped = true;
        } else if (message == WM_PLAY_STOPPED) {
            m_window.Stop();
            stopped = true;
        }
    }
    // Keeps the count as the position, which is how a library played through is told from one left
    // in the middle. This is needed when the last words are skipped: with four words and the
    // fourth known, the last position played is 3, and without this call the next Play would go on
    // from 3 and not from 1.
    void OnListEnded(std::uint32_t count) override { m_window.KeepPosition(count, count); }
    // Notes the sign that the box shows at the moment the word has been heard, in the order the
    // words are played, and passes the listening time on to the record.
    void OnWordHeard(std::string_view word, std::uint32_t, std::chrono::milliseconds listened) override {
        signsWhenHeard.push_back(m_window.ShowBox().Content().sign);
        m_window.KeepHeard(word, listened);
    }
    // Plays the window's library to its end; the positions played.
    std::vector<std::uint32_t> PlayToEnd() {
        // Clears the positions and the end flag but not `allSkipped` or `signsWhenHeard`, which go
        // on collecting over several calls. What Play returns is not looked at: the wait for the
        // end tells whether playback ran, and even a library with nothing to play has to report
        // its end.
        positions.clear();
        stopped = false;
        m_window.Play();
        EXPECT_TRUE(QTest::qWaitFor([&] { return stopped; }, 5000));
        return positions;
    }
    std::vector<std::uint32_t> positions;
    bool stopped = false;
    bool allSkipped = false;
    std::vector<ShowBoxContent::Sign> signsWhenHeard;

private:
    CVerbamaticDlg& m_window;
};

// Play goes on where the library stopped, unless it was played to its end, its count changed or
// the learner turned resuming off; known words are passed over while skipping is on.
TEST_F(MainWindow, PlayResumesAndSkipsWhatTheRecordSays) {
    {
        // Written before the window exists, as an earlier run would have left it. The braces close
        // this record before the window opens the same file.
        auto record = CLearnerRecord::Open(recordFile);
        ASSERT_TRUE(record);
        record->SavePosition("five.lib", {3, 5}, 1);
        // Marked with a capital on purpose: the library below has a small d, so skipping it shows
        // that the record looks words up without regard to case.
        record->SetMark({"D", "", "", WordMark::Known, 0}, 1);
    }
    auto window = Started();
    FollowingPage page(*window);
    window->SetNotifyWindow(&page);
    // The option holds the whole path, while the record knows the library by its file name alone.
    // That is why the place saved under "five.lib" is found for a file in a temporary folder.
    window->GetOptions().LibraryPath =
        dir.Write("five.lib", "[W]a\n[W]b\n[W]c\n[W]d\n[W]e\n").string();
    EXPECT_EQ(window->LastPosition("five.lib"), (LibraryPosition{3, 5}));
    // Play starts at the place kept, so word 3 is heard again; 4 is d, which is known and passed
    // over; 5 ends the list. The place is then 5 of 5, played through, and the next Play begins at
    // 1.
    EXPECT_EQ(page.PlayToEnd(), (std::vector<std::uint32_t>{3, 5})) << "from 3, d known";
    EXPECT_EQ(window->LastPosition("five.lib"), (LibraryPosition{5, 5}));
    EXPECT_EQ(page.PlayToEnd(), (std::vector<std::uint32_t>{1, 2, 3, 5})) << "played to the end";
    // A place kept when the library had 9 words says nothing about this one with 5, so it is
    // dropped and playback starts at 1, still without d.
    window->KeepPosition(4, 9);
    EXPECT_EQ(page.PlayToEnd(), (std::vector<std::uint32_t>{1, 2, 3, 5})) << "the count changed";
    // 2 of 5 is a place that would be taken up again, so starting at 1 below can only come from
    // the option being off. With skipping off too, d at position 4 is played.
    window->KeepPosition(2, 5);
    window->GetOptions().ResumePosition = 0;
    window->GetOptions().SkipKnown = 0;
    EXPECT_EQ(page.PlayToEnd(), (std::vector<std::uint32_t>{1, 2, 3, 4, 5})) << "both off";
    window->GetOptions().SkipKnown = 1;
    window->GetOptions().ResumePosition = 1;
    window->GetOptions().LibraryPath = dir.Write("last.lib", "[W]a\n[W]b\n[W]c\n[W]d\n").string();
    EXPECT_EQ(page.PlayToEnd(), (std::vector<std::uint32_t>{1, 2, 3})) << "its last word known";
    EXPECT_EQ(page.PlayToEnd(), (std::vector<std::uint32_t>{1, 2, 3})) << "played through";
    // Both lines are the known word d, the second with a capital and a blank after it, so nothing
    // is left to play. Playback has to report that and still come to its end, or PlayToEnd would
    // wait in vain.
    window->GetOptions().LibraryPath = dir.Write("known.lib", "[W]d\n[W]D \n").string();
    EXPECT_TRUE(page.PlayToEnd().empty());
    EXPECT_TRUE(page.allSkipped);
}

// The desktop's Play (player controls, media keys, a headset) opens no window: with nothing
// chosen it plays the library played last, which the page chose at start and whose place it
// shows; with none played yet the status line says to choose one.
TEST_F(MainWindow, PlayFromTheDesktopOpensNoWindowAndPlaysTheLibraryPlayedLast) {
    // The trainer looks for its libraries in Lib under the working directory, so the test moves
    // into a folder of its own. The old directory is put back at the end, because it belongs to
    // the whole process and later tests start from it.
    const auto previous = std::filesystem::current_path();
    const auto work = dir.path() / "work";
    std::filesystem::create_directories(work / "Lib");
    std::filesystem::current_path(work);
    test::TempDir::WriteTo(work / "Lib" / "three.lib", "[W]a\n[W]b\n[W]c\n");
    test::TempDir::WriteTo(work / "Lib" / "two.lib", "[W]x\n[W]y\n");
    const auto status = [](CVerbamaticDlg& window) {
        return window.Tabs().Page(0)->findChild<QLabel*>(QStringLiteral("m_info"))->text();
    };
    const auto list = [](CVerbamaticDlg& window) {
        return window.Tabs().Page(0)->findChild<QTreeView*>(QStringLiteral("m_list"));
    };
    {
        // With neither a record nor a selection there is nothing to fall back on. The request must
        // end in the status line, since whoever pressed a media key may not be looking at the
        // window.
        auto window = Started();
        EXPECT_FALSE(list(*window)->selectionModel()->hasSelection());
        window->MediaPlayer().MediaPlay();
        EXPECT_FALSE(window->IsPlaying());
        EXPECT_TRUE(boxes.shown.empty()) << "no message box";
        EXPECT_EQ(status(*window), QString::fromUtf8("请先选择词库"));
        window->OnCancel();
    }
    {
        auto record = CLearnerRecord::Open(recordFile);
        ASSERT_TRUE(record);
        // The last argument is the time. gone.lib has the newest one, 300, but no file in Lib, so
        // the choice falls to three.lib at 200, ahead of two.lib at 100.
        record->SavePosition("gone.lib", {1, 4}, 300);  // no longer in Lib
        record->SavePosition("three.lib", {2, 3}, 200);
        record->SavePosition("two.lib", {1, 2}, 100);
    }
    {
        auto window = Started();
        QTreeView* libraries = list(*window);
        ASSERT_TRUE(libraries->selectionModel()->hasSelection());
        EXPECT_EQ(libraries->currentIndex().siblingAtColumn(1).data().toString(),
                  QStringLiteral("three.lib"));
        EXPECT_EQ(status(*window), QString::fromUtf8("上次学到第 2 个, 共 3 个"));
        // Takes away the choice made at start, so that Play itself has to find the library played
        // last.
        libraries->selectionModel()->clearSelection();
        window->MediaPlayer().MediaPlay();
        EXPECT_TRUE(window->IsPlaying());
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(std::filesystem::path(window->GetOptions().LibraryPath).filename(), "three.lib");
        window->OnCancel();
    }
    std::filesystem::current_path(previous);
}

// The desktop's player names the word shown as the track and the library, without its file's
// extension, as the album.
TEST_F(MainWindow, ThePlayersTrackIsTheWordShown) {
    auto window = Started();
    FollowingPage page(*window);
    window->SetNotifyWindow(&page);
    // The library's name goes to the player as UTF-8, unlike the texts of the show box, which are
    // kept in GBK. A name outside ASCII would come out garbled if the two were mixed up.
    window->GetOptions().LibraryPath = dir.Write("四级.lib", "[W]one[M]一\n").string();  // UTF-8
    page.PlayToEnd();
    ASSERT_NE(window->MediaPlayer().Service(), nullptr);
    // The names are those of the desktop's player interface, in which the artist is a list of
    // strings even for a single entry. The word's meaning goes there, hence the list with one
    // element below.
    const QVariantMap track = window->MediaPlayer().Service()->Metadata();
    EXPECT_EQ(track.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("one"));
    EXPECT_EQ(track.value(QStringLiteral("xesam:artist")).toStringList(),
              QStringList{QString::fromUtf8("一")});
    EXPECT_EQ(track.value(QStringLiteral("xesam:album")).toString(), QString::fromUtf8("四级"));
}

// The word on the box is marked from the box's menu or by the keys, into the record and the two
// libraries in Lib, with its sign on the box; the last mark can be undone.
TEST_F(MainWindow, MarksGoIntoTheRecordAndItsLibraries) {
    const auto previous = std::filesystem::current_path();
    std::filesystem::create_directories(dir.path() / "work" / "Lib");
    std::filesystem::current_path(dir.path() / "work");
    const auto lib = dir.path() / "work" / "Lib";
    {
        auto window = Started();
        CWordShowBox& box = window->ShowBox();
        // After start-up the box shows a message and not a word, so there is nothing to mark and
        // the call must refuse.
        EXPECT_FALSE(window->Marks().MarkShownWord(WordMark::New)) << "no word on the box";

        box.ShowWord("run", "", *Utf8ToGbk("v. 跑"));
        // The box's own menu, as a right click opens it.
        QString seen;
        // The menu runs its own event loop, so it is worked from a timer that looks again every 50
        // ms until a popup is open. The lambda captures itself by reference, which holds because
        // sendEvent below does not return before the menu is closed.
        std::function<void()> chooseWhenOpen = [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) {
                QTimer::singleShot(50, chooseWhenOpen);
                return;
            }
            seen = menu->actions().at(1)->text();
            // Making the item active and pressing Return chooses it by the keyboard, so the test
            // does not depend on where the menu is drawn. Index 1 is the second item, whose text
            // is kept for the check below.
            menu->setActiveAction(menu->actions().at(1));
            QTest::keyClick(menu, Qt::Key_Return);
        };
        QTimer::singleShot(50, chooseWhenOpen);
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5),
                                     box.mapToGlobal(QPoint(5, 5)));
        // Blocks while the menu is open. When it returns, the choice has been made and the mark is
        // in the record, the library and on the box.
        QApplication::sendEvent(&box, &rightClick);
        EXPECT_EQ(seen, QString::fromUtf8("生词"));
        EXPECT_EQ(box.Content().sign, ShowBoxContent::Sign::New);
        EXPECT_EQ(test::ReadAll(lib / "生词本.lib"), "[W]run[M]" + *Utf8ToGbk("v. 跑") + "\r\n");

        box.ShowWord("Apple", "", "n.");
        EXPECT_EQ(box.Content().sign, ShowBoxContent::Sign::None);
        // The window is brought up before the key is sent, since a shortcut works only in a window
        // that is shown.
        window->ShowFromTray();
        QTest::keyClick(window.get(), Qt::Key_K, Qt::ControlModifier);
        EXPECT_EQ(box.Content().sign, ShowBoxContent::Sign::Known);
        EXPECT_EQ(test::ReadAll(lib / "熟词本.lib"), "[W]Apple[M]n.\r\n");
        // Said for a moment, on the box and in the status line.
        auto* status = window->Tabs().Page(0)->findChild<QLabel*>(QStringLiteral("m_info"));
        EXPECT_EQ(status->text(), QString::fromUtf8("已标记 认识: Apple"));
        EXPECT_EQ(box.Content().note, *Utf8ToGbk("已标记 认识: Apple"));
        EXPECT_EQ(box.Content().noteSign, ShowBoxContent::Sign::Known);
        // Undo takes back the mark on Apple alone: the sign goes, and its library, left without
        // words, is removed and not kept as an empty file. The earlier mark on "run" stays, as the
        // record shows at the end, because only one step is remembered.
        EXPECT_TRUE(window->Marks().UndoMark());
        EXPECT_EQ(box.Content().sign, ShowBoxContent::Sign::None);
        EXPECT_EQ(status->text(), QString::fromUtf8("已撤销: Apple"));
        EXPECT_EQ(box.Content().note, *Utf8ToGbk("已撤销: Apple"));
        EXPECT_FALSE(std::filesystem::exists(lib / "熟词本.lib")) << "emptied: removed";
        EXPECT_FALSE(window->Marks().UndoMark()) << "one step back";
        EXPECT_TRUE(window->Marks().MarkShownWord(WordMark::Known));
        window->OnCancel();
    }
    std::filesystem::current_path(previous);
    // Opened anew after the window has gone, so the marks are read from the disk. Apple is looked
    // up in small letters, which has to find the same word.
    auto record = CLearnerRecord::Open(recordFile);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->MarkOf("run"), WordMark::New);
    EXPECT_EQ(record->MarkOf("apple"), WordMark::Known);
}

// On a full disk a mark is the learner's all the same, but it is said to be not yet saved; at the
// end, what the record still cannot take is put to the learner: 重试 writes it once there is
// room, 放弃 lets it go, and nothing goes unasked.
TEST_F(MainWindow, MarksNotYetSavedAreSaidSoAndAskedAboutAtTheEnd) {
    // One way the program can end with a mark still unsaved: how the learner answers, how many
    // questions that must lead to and which mark the record must hold afterwards. With `bySignal`
    // the end comes as a termination signal and nobody is to be asked.
    struct Ending {
        const char* name;
        // The learner's answer to the n-th question (from 1): true, 重试.
        std::function<bool(std::size_t)> answer;
        std::size_t questions;
        WordMark kept;
        bool bySignal = false;
    };
    const std::vector<Ending> endings = {
        {"重试 once room is made",
         [](std::size_t) {
             // The answer itself makes the room, between the question and the new attempt to
             // write, so this one retry succeeds and no second question follows.
             test::CFillingDisk::SetFull(false);
             return true;
         },
         1, WordMark::Known},
        {"重试 while the disk is still full, then 放弃",
         [](std::size_t n) { return n == 1; }, 2, WordMark::None},
        {"放弃 at once", [](std::size_t) { return false; }, 1, WordMark::None},
        // A logout or kill may leave nobody to answer: tried once more, never waited on.
        {"a termination signal, the disk still full", [](std::size_t) { return true; }, 0,
         WordMark::None, true},
    };
    const auto previous = std::filesystem::current_path();
    std::filesystem::create_directories(dir.path() / "work" / "Lib");
    std::filesystem::current_path(dir.path() / "work");
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        // Each ending starts with a new record. Apple kept as known by the first one would
        // otherwise still be there when the others expect no mark.
        std::filesystem::remove_all(recordFile.parent_path());
        boxes.asked.clear();
        boxes.retry = ending.answer;
        {
            // Made before the window, since it has to be in place when the window opens its
            // record. It is destroyed at the closing brace, after the window, so the record can be
            // opened normally below.
            test::CFillingDisk disk;  // under the record the window opens
            auto window = Started();
            // The record's check has to be over before the disk fills up. Otherwise the shortage
            // could hit the check and not the mark, and the test would be about something else.
            window->Records().Record()->WaitForCheck();
            test::CFillingDisk::SetFull(true);
            CWordShowBox& box = window->ShowBox();
            box.ShowWord("Apple", "", "n.");
            EXPECT_TRUE(window->Marks().MarkShownWord(WordMark::Known));
            EXPECT_EQ(box.Content().sign, ShowBoxContent::Sign::Known);
            auto* status = window->Tabs().Page(0)->findChild<QLabel*>(QStringLiteral("m_info"));
            EXPECT_EQ(status->text(), QString::fromUtf8("已标记 (尚未保存) 认识: Apple"));
            EXPECT_EQ(box.Content().note, *Utf8ToGbk("已标记 (尚未保存) 认识: Apple"));
            EXPECT_TRUE(boxes.asked.empty()) << "asked only at the end";
            if (ending.bySignal) {
                window->OnTerminationSignal();
            } else {
                window->OnCancel();
            }
            // Counts the questions put at the end. In the second case the first answer retries,
            // the disk is still full, and the second answer gives up: two. After a signal it has
            // to be 0, although the answer given there would always ask for a retry.
            ASSERT_EQ(boxes.asked.size(), ending.questions);
            if (ending.questions > 0) {
                EXPECT_TRUE(
                    boxes.asked.front().text.contains(QString::fromUtf8("1 项学习进度尚未保存")))
                    << boxes.asked.front().text.toStdString();
            }
        }
        // 熟词本 follows what the record holds at the end.
        EXPECT_EQ(test::ReadAll(dir.path() / "work" / "Lib" / "熟词本.lib"),
                  ending.kept == WordMark::Known ? "[W]Apple[M]n.\r\n" : "");
        auto record = CLearnerRecord::Open(recordFile);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->MarkOf("apple"), ending.kept);
    }
    boxes.retry = nullptr;
    std::filesystem::current_path(previous);
}

// A record another program holds when the trainer starts is taken up once it is free: the marks
// made meanwhile reach it and 熟词本, and what shows the figures is told to follow.
TEST_F(MainWindow, ARecordHeldAtTheStartIsTakenUpOnceFree) {
    // Opens and closes the record once, so that the file exists with its tables before the other
    // connection locks it.
    CLearnerRecord::Open(recordFile).reset();
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(recordFile.c_str(), &holder), SQLITE_OK);
    // Exclusive locking mode together with an open exclusive transaction keeps other connections
    // from reading as well as writing, so the window cannot even look into the record at start.
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    const auto previous = std::filesystem::current_path();
    const auto lib = dir.path() / "work" / "Lib";
    std::filesystem::create_directories(lib);
    TempDir::WriteTo(lib / "生词本.lib", "[W]kept[M]n.\r\n");  // not to be emptied meanwhile
    std::filesystem::current_path(dir.path() / "work");
    {
        auto window = Started();
        auto* status = window->Tabs().Page(0)->findChild<QLabel*>(QStringLiteral("m_info"));
        EXPECT_TRUE(status->text().contains(QString::fromUtf8("另一个程序")))
            << status->text().toStdString();
        // Set up while the record is still held, so it catches the moment when the record is taken
        // up, and no earlier change can be mistaken for it.
        QSignalSpy followed(&window->Records(), &CRecordKeeper::Changed);
        window->ShowBox().ShowWord("Apple", "", "n.");
        EXPECT_TRUE(window->Marks().MarkShownWord(WordMark::Known));
        EXPECT_EQ(status->text(), QString::fromUtf8("已标记 (尚未保存) 认识: Apple"));
        // The file must be left as it is. While the record cannot be read, its list of new words
        // is unknown, and writing the library from what is known would wipe out the word in it.
        EXPECT_EQ(test::ReadAll(lib / "生词本.lib"), "[W]kept[M]n.\r\n");
        // COMMIT alone does not free the file: in exclusive locking mode SQLite keeps its locks
        // after a transaction. Closing the connection on the next line lets go of them.
        sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !followed.isEmpty(); }, 10000));
        // Taken up, the record first has its pages checked; what was kept goes in after.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return window->Records().Record()->MarkOf("apple") == WordMark::Known; }, 10000));
        // The library is written after the record, so it gets a wait of its own. The window has to
        // come by all this itself; the test does no more than let events run.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return test::ReadAll(lib / "熟词本.lib") == "[W]Apple[M]n.\r\n"; }, 10000))
            << test::ReadAll(lib / "熟词本.lib");
        window->OnCancel();
        EXPECT_TRUE(boxes.asked.empty());
    }
    std::filesystem::current_path(previous);
}

// 生词本 and 熟词本 that could not be written with a mark (a full disk; here something in the
// way of 熟词本) do not stay behind the record: they are written as soon as they can be.
TEST_F(MainWindow, MarkedLibrariesThatCouldNotBeWrittenCatchUp) {
    const auto previous = std::filesystem::current_path();
    const auto lib = dir.path() / "work" / "Lib";
    std::filesystem::create_directories(lib);
    std::filesystem::current_path(dir.path() / "work");
    {
        auto window = Started();
        // A folder with the library's name makes the write fail without needing a full disk. The
        // mark itself must still succeed, because the record is not in the way.
        std::filesystem::create_directories(lib / "熟词本.lib");
        window->ShowBox().ShowWord("Apple", "", "n.");
        EXPECT_TRUE(window->Marks().MarkShownWord(WordMark::Known));
        EXPECT_TRUE(std::filesystem::is_directory(lib / "熟词本.lib"));
        // Clears the way and makes no further mark, so the file that appears afterwards comes from
        // the window trying again by itself. The plain remove works because the folder is empty.
        std::filesystem::remove(lib / "熟词本.lib");
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return test::ReadAll(lib / "熟词本.lib") == "[W]Apple[M]n.\r\n"; }, 10000));
        window->OnCancel();
    }
    std::filesystem::current_path(previous);
}

// Playback goes on under the box's menu: an item chosen marks the word the menu was opened on,
// not the one showing by then.
TEST_F(MainWindow, TheBoxsMenuMarksTheWordItWasOpenedOn) {
    const auto previous = std::filesystem::current_path();
    std::filesystem::create_directories(dir.path() / "work" / "Lib");
    std::filesystem::current_path(dir.path() / "work");
    {
        auto window = Started();
        CWordShowBox& box = window->ShowBox();
        box.ShowWord("run", "", *Utf8ToGbk("v. 跑"));
        std::function<void()> chooseWhenOpen = [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) {
                QTimer::singleShot(50, chooseWhenOpen);
                return;
            }
            // Changes the word while the menu is open, as playback would. The item chosen next has
            // to go to "run", which the menu was opened on, although the box says "walk" by then.
            box.ShowWord("walk", "", *Utf8ToGbk("v. 走"));  // the next word, meanwhile
            menu->setActiveAction(menu->actions().at(0));
            QTest::keyClick(menu, Qt::Key_Return);
        };
        QTimer::singleShot(50, chooseWhenOpen);
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5),
                                     box.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&box, &rightClick);
        ASSERT_NE(window->Records().Record(), nullptr);
        EXPECT_EQ(window->Records().Record()->MarkOf("run"), WordMark::Known);
        EXPECT_EQ(window->Records().Record()->MarkOf("walk"), WordMark::None);
        EXPECT_EQ(box.Content().sign, ShowBoxContent::Sign::None) << "walk is not marked";
        // Undo follows the mark and not the box: it takes the mark off "run" while "walk" is still
        // showing.
        EXPECT_TRUE(window->Marks().UndoMark());
        EXPECT_EQ(window->Records().Record()->MarkOf("run"), WordMark::None);
        window->OnCancel();
    }
    std::filesystem::current_path(previous);
}

// 学习进度 opens from the tray's menu and from the tab's button, one window however often; the
// tab's daily limit is a setting, kept when the trainer ends.
TEST_F(MainWindow, TheProgressWindowOpensFromTheTrayAndTheTab) {
    {
        auto window = Started();
        EXPECT_EQ(window->LearnerWindows().ProgressWindow(), nullptr) << "made when first opened";
        // The entry is looked up by its text, so the order of the tray's menu may change without
        // breaking this. Its handler is then called as a click would call it.
        const auto entry = std::find_if(tray->menu.begin(), tray->menu.end(), [](const auto& item) {
            return item.text == QString::fromUtf8("学习进度");
        });
        ASSERT_NE(entry, tray->menu.end());
        entry->chosen();
        CProgressWindow* progress = window->LearnerWindows().ProgressWindow();
        ASSERT_NE(progress, nullptr);
        EXPECT_TRUE(progress->isVisible());
        // Hidden first, so that the button has something to bring back. The same pointer
        // afterwards shows that the window was shown again and not made a second time.
        progress->hide();
        window->Tabs().SetCurrent(3);
        auto* button = window->ProgressPage().findChild<QPushButton*>(QStringLiteral("buttonProgressWindow"));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(window->LearnerWindows().ProgressWindow(), progress);
        EXPECT_TRUE(progress->isVisible());

        auto* limit = window->ProgressPage().findChild<QSpinBox*>(QStringLiteral("spinReviewLimit"));
        ASSERT_NE(limit, nullptr);
        EXPECT_EQ(limit->value(), 100);
        EXPECT_EQ(limit->text(), QStringLiteral("100"));
        // 0 means no limit, and the field shows a word in its place. The option follows at once;
        // the file gets it when the trainer ends, which is examined after the window has gone.
        limit->setValue(0);
        EXPECT_EQ(limit->text(), QString::fromUtf8("不限"));
        EXPECT_EQ(window->GetOptions().DailyReviewLimit.load(), 0);
        window->OnCancel();
        EXPECT_FALSE(progress->isVisible()) << "ends with the trainer";
    }
    EXPECT_EQ(Stored("DailyReviewLimit"), 0u);
}

// The progress tab: the words heard and marked come from the record; a word marked before shows
// its sign when played; the page's options and buttons act on the trainer.
TEST_F(MainWindow, TheProgressTabFollowsTheRecord) {
    const auto previous = std::filesystem::current_path();
    const auto work = dir.path() / "work";
    std::filesystem::create_directories(work / "Lib");
    std::filesystem::current_path(work);
    {
        auto record = CLearnerRecord::Open(recordFile);
        ASSERT_TRUE(record);
        // Only b carries a mark from before, so the signs seen while a, b and c play must be none,
        // new, none.
        record->SetMark({"b", "", "", WordMark::New, 0}, 1);
        record->SavePosition("gone.lib", {1, 2}, 1);
    }
    {
        auto window = Started();
        FollowingPage page(*window);
        window->SetNotifyWindow(&page);
        window->GetOptions().LibraryPath =
            test::TempDir::WriteTo(work / "Lib" / "three.lib", "[W]a\n[W]b\n[W]c\n").string();
        // The page is brought to the front before playback, since it is while it is shown that it
        // follows the record. The figures are read once with nothing heard, so that the 3 later on
        // is a real change.
        window->Tabs().SetCurrent(3);
        CProgressDialog& progress = window->ProgressPage();
        ASSERT_TRUE(progress.isVisible());
        ASSERT_TRUE(FiguresCome(progress));
        EXPECT_EQ(progress.Figures().today.words, 0);
        page.PlayToEnd();
        ASSERT_TRUE(FiguresCome(progress));
        EXPECT_EQ(page.signsWhenHeard,
                  (std::vector{ShowBoxContent::Sign::None, ShowBoxContent::Sign::New,
                               ShowBoxContent::Sign::None}));
        EXPECT_EQ(progress.Figures().today.words, 3) << "the page follows while shown";
        EXPECT_EQ(progress.Figures().days.back().wordsHeard, 3);
        auto* today = progress.findChild<QLabel*>(QStringLiteral("labelToday"));
        EXPECT_TRUE(today->text().startsWith(QString::fromUtf8("今天: 听了 3 个单词")))
            << today->text().toStdString();
        auto* libraries = progress.findChild<QTreeWidget*>(QStringLiteral("libraries"));
        // The record has places for gone.lib and three.lib. Only three.lib has a file in Lib, so
        // one line is left, with the place and the count as "3 / 3".
        ASSERT_EQ(libraries->topLevelItemCount(), 1) << "only libraries still in Lib";
        EXPECT_EQ(libraries->topLevelItem(0)->text(0), QStringLiteral("three.lib"));
        EXPECT_EQ(libraries->topLevelItem(0)->text(1), QStringLiteral("3 / 3"));

        auto* resume = progress.findChild<QCheckBox*>(QStringLiteral("checkResume"));
        auto* skip = progress.findChild<QCheckBox*>(QStringLiteral("checkSkipKnown"));
        ASSERT_TRUE(resume->isChecked() && skip->isChecked());
        // Clicks near the left edge, on the box and its text. The middle, where mouseClick aims by
        // default, may be empty space when the check box is wider than its text, and a click there
        // does nothing.
        QTest::mouseClick(resume, Qt::LeftButton, {}, QPoint(5, 8));
        QTest::mouseClick(skip, Qt::LeftButton, {}, QPoint(5, 8));
        EXPECT_EQ(window->GetOptions().ResumePosition.load(), 0);
        EXPECT_EQ(window->GetOptions().SkipKnown.load(), 0);

        auto* known = progress.findChild<QPushButton*>(QStringLiteral("buttonKnown"));
        auto* undo = progress.findChild<QPushButton*>(QStringLiteral("buttonUndo"));
        EXPECT_FALSE(known->isEnabled()) << "the box shows a message";
        window->ShowBox().ShowWord("apple", "", "n.");
        // The word was put on the box directly and not by playback, so the page is told to look
        // again; then the mark button comes on. Undo stays off, because the mark on b was written
        // into the record and not made in this run.
        progress.UpdateMarkButtons();
        ASSERT_TRUE(known->isEnabled());
        EXPECT_FALSE(undo->isEnabled());
        QTest::mouseClick(known, Qt::LeftButton);
        ASSERT_TRUE(FiguresCome(progress));
        EXPECT_EQ(progress.Figures().knownWords, 1);
        EXPECT_EQ(progress.Figures().markedToday, 1);
        EXPECT_TRUE(undo->isEnabled());
        QTest::mouseClick(undo, Qt::LeftButton);
        ASSERT_TRUE(FiguresCome(progress));
        EXPECT_EQ(progress.Figures().knownWords, 0);
        window->OnCancel();
    }
    std::filesystem::current_path(previous);
    // Looks for the line in the file's own text: the click on the check box has to be on disk as a
    // zero after the program's end.
    EXPECT_NE(test::ReadAll(settingsFile).find("\"ResumePosition\"=dword:00000000"),
              std::string::npos);
}

// 听写 from a library: playback stops, the dialog asks the words from where the library stopped,
// the answers go into the record's schedule, a word answered wrong into 生词本, and the progress
// tab counts what falls due. Without an English voice there is no dictation.
TEST_F(MainWindow, DictationAnswersGoIntoTheSchedule) {
    const auto previous = std::filesystem::current_path();
    const auto work = dir.path() / "work";
    std::filesystem::create_directories(work / "Lib");
    std::filesystem::current_path(work);
    test::TempDir::WriteTo(work / "Lib" / "four.lib", "[W]one[M]1\n[W]two[M]2\n[W]three[M]3\n[W]four[M]4\n");
    {
        auto record = CLearnerRecord::Open(recordFile);
        ASSERT_TRUE(record);
        // The library stopped at 3 of 4, so the dictation asks from the third word on: "three" and
        // "four", and neither "one" nor "two".
        record->SavePosition("four.lib", {3, 4}, 1);
    }
    {
        auto window = Started();
        std::vector<std::string> asked;
        // Queued before Dictate is called, since that call does not return until the dialog is
        // closed. `asked` is filled in there and read afterwards.
        WhenDictationOpens([&](CDictationDialog& dialog) {
            dialog.StartRound();
            while (dialog.Round() != nullptr && !dialog.Round()->Finished()) {
                // A copy, because the round moves on to another word once this one has been
                // answered, and the word is still needed for the comparison further down.
                const std::string word = dialog.Round()->Current().word;
                asked.push_back(word);
                auto* answer = dialog.findChild<QLineEdit*>(QStringLiteral("answer"));
                answer->setText(QString::fromStdString(word == "three" ? "tree" : word));
                dialog.Answer();
                // After a wrong answer the same word has to be typed correctly before the round
                // goes on. Without this second answer the loop would meet "three" again.
                if (word == "three") {
                    answer->setText(QStringLiteral("three"));
                    dialog.Answer();
                }
            }
            dialog.WaitUntilQuiet();
            dialog.accept();
        });
        window->Dictate("four.lib");
        EXPECT_EQ(asked, (std::vector<std::string>{"three", "four"})) << "from where it stopped";
        const CLearnerRecord* record = window->Records().Record();
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(record->Scheduled("four").has_value());
        EXPECT_EQ(record->MarkOf("three"), WordMark::New);
        EXPECT_NE(test::ReadAll(work / "Lib" / "生词本.lib").find("three"), std::string::npos);
        window->Tabs().SetCurrent(3);
        ASSERT_TRUE(FiguresCome(window->ProgressPage()));
        // Three answers were typed but two reviews count: typing "three" again after the mistake
        // is practice and not a review of its own.
        EXPECT_EQ(window->ProgressPage().Figures().days.back().reviews, 2);
        EXPECT_EQ(window->ProgressPage().Figures().dueToday, 0) << "both are due on later days";
        window->OnCancel();
    }
    {
        boxes.shown.clear();
        auto window = Started({}, false);
        window->Dictate("four.lib");
        ASSERT_FALSE(boxes.shown.empty());
        // The last box is the one looked at, because a start without an English engine has already
        // shown its own notice.
        EXPECT_EQ(boxes.shown.back().text, QString::fromUtf8("没有英文朗读引擎, 无法听写."));
        window->OnCancel();
    }
    std::filesystem::current_path(previous);
}

// A right answer in review that spaces a 生词 21 days or more takes it out of 生词本 at once, and
// the tab counts it 已掌握; a wrong answer later brings it back into 生词本.
TEST_F(MainWindow, AMasteredWordLeavesTheNewWordsLibrary) {
    const auto previous = std::filesystem::current_path();
    const auto work = dir.path() / "work";
    std::filesystem::create_directories(work / "Lib");
    std::filesystem::current_path(work);
    // One moment for all the dates below, so that the day a review falls due is the same day the
    // window takes for today.
    const std::int64_t now = CRecordKeeper::Now();
    {
        auto record = CLearnerRecord::Open(recordFile);
        ASSERT_TRUE(record);
        for (const char* word : {"steady", "other"}) {
            ASSERT_TRUE(record->SetMark({word, "", "m", WordMark::New, 0}, now - 86400 * 30));
        }
        // Remembered for weeks and due today: a right answer now spaces it far.
        ASSERT_TRUE(record->SaveReview({"steady", "", "m", now - 86400 * 15, Grade::Good,
                                        MemoryState{10, 5}, MemoryState{15, 5}, 15,
                                        LocalDayNumber(now)}));
    }
    {
        auto window = Started();
        // Reads the file again on each call, so the checks see what has been written since the
        // last one.
        const auto newWords = [&] { return test::ReadAll(work / "Lib" / "生词本.lib"); };
        const auto answer = [&](bool right) {
            WhenDictationOpens([&](CDictationDialog& dialog) {
                dialog.StartRound();
                while (dialog.Round() != nullptr && !dialog.Round()->Finished()) {
                    const std::string word = dialog.Round()->Current().word;
                    auto* typed = dialog.findChild<QLineEdit*>(QStringLiteral("answer"));
                    // A wrong answer concerns "steady" alone; other words in the round are spelt
                    // right. The review also asks "other", because a word marked new without a
                    // review is due at once.
                    const bool wrong = word == "steady" && !right;
                    typed->setText(QString::fromStdString(wrong ? "stedy" : word));
                    dialog.Answer();
                    if (wrong) {
                        typed->setText(QString::fromStdString(word));
                        dialog.Answer();
                    }
                }
                dialog.WaitUntilQuiet();
                dialog.accept();
            });
            window->LearnerWindows().ReviewDueWords();
        };
        ASSERT_NE(newWords().find("steady"), std::string::npos);
        answer(true);
        const CLearnerRecord* record = window->Records().Record();
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(record->IsMastered("steady"));
        EXPECT_EQ(newWords().find("steady"), std::string::npos) << "mastered: out of 生词本";
        // "other" was answered right as well, but its first interval is too short to count as
        // mastered, so it has to stay. This shows that one word was taken out and not the whole
        // library emptied.
        EXPECT_NE(newWords().find("other"), std::string::npos);
        window->Tabs().SetCurrent(3);
        ASSERT_TRUE(FiguresCome(window->ProgressPage()));
        EXPECT_EQ(window->ProgressPage().Figures().masteredWords, 1);
        EXPECT_EQ(window->ProgressPage().Figures().newWords, 1);

        // Due again in weeks: asked now from a library, and spelt wrong.
        test::TempDir::WriteTo(work / "Lib" / "one.lib", "[W]steady[M]m\n");
        WhenDictationOpens([&](CDictationDialog& dialog) {
            dialog.StartRound();
            auto* typed = dialog.findChild<QLineEdit*>(QStringLiteral("answer"));
            typed->setText(QStringLiteral("stedy"));
            dialog.Answer();
            typed->setText(QStringLiteral("steady"));
            dialog.Answer();
            dialog.WaitUntilQuiet();
            dialog.accept();
        });
        // Dictation from a library asks its words whether or not they are due, which is how a word
        // put off for weeks can be got wrong today.
        window->Dictate("one.lib");
        EXPECT_FALSE(record->IsMastered("steady"));
        EXPECT_NE(newWords().find("steady"), std::string::npos) << "a lapse: back in 生词本";
        // Waits for the figure itself and not for the end of a read: the read set off by the lapse
        // may not have begun yet, and FiguresCome would then return at once with the old figures.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return window->ProgressPage().Figures().masteredWords == 0; }, 10000))
            << "the tab follows the lapse";
        window->OnCancel();
    }
    std::filesystem::current_path(previous);
}

// A right answer shows in the open progress window at once, as a wrong one does, while the
// dictation goes on.
TEST_F(MainWindow, EveryDictationAnswerShowsInTheProgressWindow) {
    const auto previous = std::filesystem::current_path();
    const auto work = dir.path() / "work";
    std::filesystem::create_directories(work / "Lib");
    std::filesystem::current_path(work);
    test::TempDir::WriteTo(work / "Lib" / "two.lib", "[W]one[M]1\n[W]two[M]2\n");
    {
        auto window = Started();
        window->LearnerWindows().OpenProgressWindow();
        CProgressWindow* progress = window->LearnerWindows().ProgressWindow();
        ASSERT_NE(progress, nullptr);
        // The window reads its history in the background. The code below takes the last of its
        // days, so there has to be a history before the first answer is given.
        QTRY_VERIFY_WITH_TIMEOUT(progress->HistoriesShown() > 0, 5000);
        std::vector<std::int64_t> shownAfterEach;
        WhenDictationOpens([&](CDictationDialog& dialog) {
            dialog.StartRound();
            while (dialog.Round() != nullptr && !dialog.Round()->Finished()) {
                const std::string word = dialog.Round()->Current().word;
                auto* answer = dialog.findChild<QLineEdit*>(QStringLiteral("answer"));
                answer->setText(QString::fromStdString(word));
                dialog.Answer();
                // One more than the answers noted so far: 1 for the first word, 2 for the second.
                // Waiting for just this number ties each answer to its own showing and not to a
                // single refresh at the end.
                const std::int64_t expected = static_cast<std::int64_t>(shownAfterEach.size()) + 1;
                // Runs in the dialog, so the window has to follow while the dictation is still
                // open. The result of the wait is not used: if the number does not come, the one
                // pushed below is wrong and the comparison at the end fails.
                QTest::qWaitFor(
                    [&] { return progress->History().days.back().reviews == expected; }, 5000);
                shownAfterEach.push_back(progress->History().days.back().reviews);
            }
            dialog.WaitUntilQuiet();
            dialog.accept();
        });
        window->Dictate("two.lib");
        EXPECT_EQ(shownAfterEach, (std::vector<std::int64_t>{1, 2})) << "each right answer, at once";
        window->OnCancel();
    }
    std::filesystem::current_path(previous);
}

// While a dictation asks its words, the desktop's player controls play nothing under it: the
// player says it cannot play, and a Play that comes anyway is ignored.
TEST_F(MainWindow, ThePlayerIsNotPlayableDuringADictation) {
    const auto previous = std::filesystem::current_path();
    const auto work = dir.path() / "work";
    std::filesystem::create_directories(work / "Lib");
    std::filesystem::current_path(work);
    test::TempDir::WriteTo(work / "Lib" / "two.lib", "[W]one[M]1\n[W]two[M]2\n");
    {
        auto record = CLearnerRecord::Open(recordFile);
        ASSERT_TRUE(record);
        record->SavePosition("two.lib", {1, 2}, 1);  // chosen at start
    }
    {
        auto window = Started();
        ASSERT_NE(window->MediaPlayer().Service(), nullptr);
        EXPECT_TRUE(window->MediaPlayer().Service()->Playable());
        // Both start out true, the opposite of what is expected, so the test also fails if the
        // dictation did not open and the code inside it did not run.
        bool playableMeanwhile = true;
        bool playedMeanwhile = true;
        WhenDictationOpens([&](CDictationDialog& dialog) {
            dialog.StartRound();
            playableMeanwhile = window->MediaPlayer().Service()->Playable();
            window->MediaPlayer().MediaPlay();
            playedMeanwhile = window->IsPlaying();
            dialog.WaitUntilQuiet();
            dialog.accept();
        });
        window->Dictate("two.lib");
        EXPECT_FALSE(playableMeanwhile);
        EXPECT_FALSE(playedMeanwhile);
        EXPECT_TRUE(window->MediaPlayer().Service()->Playable())
            << "playable again once it is closed";
        // Shows that the refusal ended with the dialog: the same request that was ignored a moment
        // ago now starts the library chosen at start.
        window->MediaPlayer().MediaPlay();
        EXPECT_TRUE(window->IsPlaying());
        window->OnCancel();
    }
    std::filesystem::current_path(previous);
}

// A record that cannot be used: the trainer says so once in the status line and plays on.
TEST_F(MainWindow, WithoutARecordTheTrainerSaysSoAndPlays) {
    // A folder where the record file should be cannot be opened as one, whatever rights the user
    // has.
    std::filesystem::create_directories(recordFile);
    auto window = Started();
    auto* status = window->Tabs().Page(0)->findChild<QLabel*>(QStringLiteral("m_info"));
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->text().contains(QString::fromUtf8("是一个文件夹"))) << status->text().toStdString();
    FollowingPage page(*window);
    window->SetNotifyWindow(&page);
    window->GetOptions().LibraryPath = dir.Write("two.lib", "[W]a\n[W]b\n").string();
    EXPECT_EQ(page.PlayToEnd(), (std::vector<std::uint32_t>{1, 2}));
    // The page has kept a position for each word played, but with no record there is nowhere to
    // put it. The call gives an empty result and playback is not disturbed.
    EXPECT_FALSE(window->LastPosition("two.lib"));
}

// Ctrl+Right and Ctrl+Left go to the next word and back at once, pauses of seconds cut short;
// ending the program does not wait for the word either.
TEST_F(MainWindow, NextAndPreviousWordFromTheKeys) {
    // Uses the clock that really sleeps. With pauses that take no time the words would run through
    // before a key could be pressed, and there would be no pause to cut short.
    auto window = Make({"kal"}, true, std::make_unique<CSleepingClock>());
    window->Initialize();
    window->ShowFromTray();
    window->GetOptions().LibraryPath = dir.Write("lib", "[W]a[M]x\n[W]b[M]y\n[W]c[M]z\n").string();
    ASSERT_TRUE(window->Play());
    // The limit of one second is the point of the test: the pauses last several, so the word can
    // change in time only if the key ends the pause under way.
    const auto shows = [&](const char* word) {
        return QTest::qWaitFor([&] { return window->ShowBox().Content().word == word; }, 1000);
    };
    ASSERT_TRUE(shows("a"));
    QTest::keyClick(window.get(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_TRUE(shows("b")) << "the next word within a second, its pauses being seconds long";
    QTest::keyClick(window.get(), Qt::Key_Left, Qt::ControlModifier);
    EXPECT_TRUE(shows("a"));
    const auto ending = std::chrono::steady_clock::now();
    window->OnCancel();
    EXPECT_LT(std::chrono::steady_clock::now() - ending, std::chrono::seconds(1))
        << "ending cuts the word short";
    EXPECT_FALSE(window->IsPlaying());
}

TEST_F(MainWindow, StopKeepsTheWindowAnsweringWhileItWaits) {
    auto clock = std::make_unique<GateClock>();
    // The reference is taken before the clock is moved into the window. Moving the unique_ptr
    // leaves the object where it is, so the test can still reach it.
    GateClock& gate = *clock;
    auto window = Make({"kal"}, true, std::move(clock));
    window->Initialize();
    window->GetOptions().LibraryPath = dir.Write("lib", "[W]a[M]x\n[W]b[M]y\n").string();
    ASSERT_TRUE(window->Play());
    // The worker hands its messages to this thread, so wait with events flowing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.Sleeping(); }, 5000));
    bool timerRan = false;
    // The timer can fire only if Stop goes on handling events while it waits. It is also what
    // opens the gate, and without that the word could not finish and Stop would not return.
    QTimer::singleShot(20, [&] {
        timerRan = true;
        gate.Open();
    });
    window->Stop();
    EXPECT_TRUE(timerRan);
    EXPECT_FALSE(window->IsPlaying());
    EXPECT_EQ(window->ShowBox().Content().message, "\xB2\xA5\xB7\xC5\xD2\xD1\xCD\xA3\xD6\xB9.");
}

// Every pause lasts until it is cut short (or, should nothing ever cut it, half a minute).
class HeldClock : public IPlaybackClock {
public:
    // Each pause uses up the interruption that ends it, so the next one is held again. An
    // interruption that came before the pause still counts, as the condition is tested before
    // waiting, unless ClearInterrupt has taken it back. After 30 seconds without one the pause
    // ends by itself and notes it, so a failure shows as a failed check and not as a hanging test.
    void Sleep(std::chrono::milliseconds) override {
        std::unique_lock lock(m_mutex);
        ++m_sleeping;
        m_changed.notify_all();
        if (!m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_interrupted; })) {
            m_timedOut = true;
        }
        m_interrupted = false;
    }
    void Interrupt() override {
        std::lock_guard lock(m_mutex);
        m_interrupted = true;
        m_changed.notify_all();
    }
    void ClearInterrupt() override {
        std::lock_guard lock(m_mutex);
        m_interrupted = false;
    }
    bool Sleeping() {
        std::lock_guard lock(m_mutex);
        return m_sleeping > 0;
    }
    // Tells whether some pause ended only because its half minute was over. Once true it stays so.
    bool TimedOut() {
        std::lock_guard lock(m_mutex);
        return m_timedOut;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_sleeping = 0;
    bool m_interrupted = false;
    bool m_timedOut = false;
};

// 复习 while a word with its examples is under way: the word is cut short, as at the program's
// end, and the dictation opens at once rather than when the word's steps are through.
TEST_F(MainWindow, ReviewCutsTheWordUnderWayShort) {
    auto clock = std::make_unique<HeldClock>();
    HeldClock& held = *clock;
    auto window = Make({"kal"}, true, std::move(clock));
    window->Initialize();
    window->ShowFromTray();
    window->GetOptions().ReadExample = 1;
    window->GetOptions().LibraryPath = dir.Write("lib", "[W]a[M]x\n[W]b[M]y\n").string();
    ASSERT_TRUE(window->Play());
    // The word's examples come first, and WordNet is read at their first use: seconds under
    // ThreadSanitizer on a loaded machine.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.Sleeping(); }, 30000));
    // Set to the values of a failure, so that a dialog that does not open fails all the checks
    // below.
    bool opened = false;
    bool wordCut = false;
    bool playingMeanwhile = true;
    WhenDictationOpens([&](CDictationDialog& dialog) {
        opened = true;
        // Playback was held in a pause. If that pause had been left to run its half minute, the
        // clock would have noted it; no note when the dialog opens means that it was cut short.
        wordCut = !held.TimedOut();
        playingMeanwhile = window->IsPlaying();
        // Closes the dialog without a round. What matters is that it opened and in what state, not
        // any answer.
        dialog.reject();
    });
    window->LearnerWindows().ReviewDueWords();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(wordCut) << "opened only once the word's pause had run out";
    EXPECT_FALSE(playingMeanwhile);
    EXPECT_TRUE(window->LibraryPage().findChild<QPushButton*>(QStringLiteral("buttonPlay"))
                    ->isEnabled())
        << "the page's buttons follow the stop";
    window->OnCancel();
}

// After a dictation closed with Esc the keyboard is back where it was when the dictation opened
// (the 复习 button, the library list), not in the daily review limit: a digit typed next changes
// nothing. When the opener can no longer take it (nothing left to review), a safe control of its
// page has it.
TEST_F(MainWindow, TheKeyboardGoesBackToWhatOpenedTheDictation) {
    const auto previous = std::filesystem::current_path();
    const auto work = dir.path() / "work";
    std::filesystem::create_directories(work / "Lib");
    std::filesystem::current_path(work);
    test::TempDir::WriteTo(work / "Lib" / "two.lib", "[W]one[M]1\n[W]two[M]2\n");
    {
        auto record = CLearnerRecord::Open(recordFile);
        ASSERT_TRUE(record);
        record->SetMark({"one", "", "1", WordMark::New, 0}, 1);  // due at once
    }
    auto window = Started();
    window->ShowFromTray();
    window->activateWindow();
    // Focus and key presses go to the active window, so the test waits until the desktop has
    // really made it active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* limit = window->ProgressPage().findChild<QSpinBox*>(QStringLiteral("spinReviewLimit"));
    auto* review = window->ProgressPage().findChild<QPushButton*>(QStringLiteral("buttonReview"));
    auto* list = window->LibraryPage().findChild<QWidget*>(QStringLiteral("m_list"));
    ASSERT_NE(limit, nullptr);
    ASSERT_NE(review, nullptr);
    ASSERT_NE(list, nullptr);
    const auto escape = [](CDictationDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); };
    struct Case {
        const char* what;
        int page;
        QWidget* opener;
        std::function<void()> open;
        std::function<void(CDictationDialog&)> close;
        QWidget* expected;  // null: somewhere safe in the page
    };
    // The order matters. The first two are closed with Esc and no answer, which leaves "one" due.
    // The third answers it, after which nothing is left to review and the button is disabled, so
    // it has to come last.
    const std::vector<Case> cases = {
        {"复习, Esc", 3, review, [&] { QTest::mouseClick(review, Qt::LeftButton); }, escape, review},
        {"听写 from the list, Esc", 0, list, [&] { window->Dictate("two.lib"); }, escape, list},
        {"复习 answered to the end", 3, review, [&] { QTest::mouseClick(review, Qt::LeftButton); },
         [](CDictationDialog& dialog) {
             dialog.StartRound();
             while (dialog.Round() != nullptr && !dialog.Round()->Finished()) {
                 dialog.findChild<QLineEdit*>(QStringLiteral("answer"))
                     ->setText(QString::fromStdString(dialog.Round()->Current().word));
                 dialog.Answer();
             }
             dialog.WaitUntilQuiet();
             QTest::keyClick(&dialog, Qt::Key_Escape);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        window->Tabs().SetCurrent(c.page);
        // The review button depends on the figures, which are read in the background. Only when
        // they have come can it be enabled, and a disabled button could not take the focus.
        ASSERT_TRUE(FiguresCome(window->ProgressPage()));
        ASSERT_TRUE(c.opener->isEnabled()) << c.what;
        c.opener->setFocus();
        WhenDictationOpens(c.close);
        c.open();
        // The focus may be put back a little after the dialog has closed, so events run for a
        // moment before anyone asks where it is.
        QTest::qWait(50);
        ASSERT_TRUE(FiguresCome(window->ProgressPage()));
        QWidget* focused = window->focusWidget();
        ASSERT_NE(focused, nullptr) << c.what;
        if (c.expected != nullptr) {
            EXPECT_EQ(focused, c.expected) << c.what;
        } else {
            EXPECT_FALSE(review->isEnabled()) << c.what << ": nothing left to review";
            EXPECT_TRUE(window->Tabs().Page(c.page)->isAncestorOf(focused)) << c.what;
            EXPECT_NE(focused, limit) << c.what;
        }
        // A digit is typed where the keyboard now is. Had the focus landed in the limit's field,
        // the 7 would have changed the 100 without the learner noticing.
        QTest::keyClick(focused, Qt::Key_7);
        EXPECT_EQ(window->GetOptions().DailyReviewLimit.load(), 100) << c.what;
        EXPECT_EQ(limit->value(), 100) << c.what;
    }
    window->OnCancel();
    std::filesystem::current_path(previous);
}

// Back from another window with no widget of its own holding the keyboard, the main window gives
// it to the page shown, where the window's keys work.
TEST_F(MainWindow, ActivatedWithoutFocusTheWindowFocusesItsPage) {
    auto window = Started();
    window->ShowFromTray();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QShortcut* next = nullptr;
    // The shortcut has no name to be found by, so it is picked by its key. Its signal is watched
    // further down to see that the key really works on each page.
    for (QShortcut* shortcut : window->findChildren<QShortcut*>()) {
        if (shortcut->key() == QKeySequence(kNextWordKey)) {
            next = shortcut;
        }
    }
    ASSERT_NE(next, nullptr);
    for (int page = 0; page < 4; ++page) {
        window->Tabs().SetCurrent(page);
        if (QWidget* focused = window->focusWidget()) {
            // Takes the focus from the page that has just been shown, so that the window comes
            // back with no widget holding it, which is the state this is about.
            focused->clearFocus();
        }
        ASSERT_EQ(window->focusWidget(), nullptr);
        // A click on the show box, then back to the window.
        window->ShowBox().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window->ShowBox())) << page;
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get())) << page;
        QTest::qWait(20);
        // Asks the application and not the window: this is the widget that really receives keys
        // now, and it has to be the page or something in it.
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << page;
        QWidget* shown = window->Tabs().Page(page);
        EXPECT_TRUE(focused == shown || shown->isAncestorOf(focused)) << page;
        // A spin box would take typed digits and arrow keys as a change to its setting, so the
        // focus given without being asked for must not land in one.
        EXPECT_EQ(qobject_cast<QAbstractSpinBox*>(focused), nullptr) << page;
        QSignalSpy pressed(next, &QShortcut::activated);
        QTest::keyClick(focused, Qt::Key_Right, Qt::ControlModifier);
        EXPECT_EQ(pressed.count(), 1) << page;
    }
}

// The settings pages act on the running program at once: a rate moved while a word plays, the
// stored audio format at start, the box's colour and stacking.
TEST_F(MainWindow, PagesActAtOnce) {
    auto clock = std::make_unique<GateClock>();
    GateClock& gate = *clock;
    auto window = Make({"kal", "awb", "slt"}, true, std::move(clock));
    window->Initialize();
    window->show();
    ASSERT_TRUE(chinese->format);
    EXPECT_EQ(*chinese->format, WaveFormat::Pcm(22050, 16, 1)) << "a first run: the voice's own";
    EXPECT_EQ(window->GetOptions().Quality, 22);

    window->GetOptions().LibraryPath = dir.Write("lib", "[W]a[M]x\n").string();
    // The gate holds the word in its first pause, so the slider is moved while playback is
    // certainly under way and the rate has to reach the voice then and not at the next word.
    ASSERT_TRUE(window->Play());
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.Sleeping(); }, 5000));
    window->ReadPage().findChild<QSlider*>(QStringLiteral("sliderChinese"))->setValue(5);
    EXPECT_EQ(chinese->rate, 5) << "while playing";
    // Opened before Stop: this clock does not answer an interruption, so Stop would otherwise wait
    // for a pause with no end.
    gate.Open();
    window->Stop();

    // The chooser refers to this member, so the value set now is the one it gives when the combo
    // box asks. Green reads the same whether red or blue comes first in the number, so the check
    // does not hang on that order.
    colorAnswer = 0x00FF00;
    auto& background = window->DisplayPage().BackgroundCombo();
    background.setCurrentIndex(8);
    // setCurrentIndex does not send `activated`, which Qt keeps for a choice made by the user, so
    // it is sent by hand to set off the choosing of a colour.
    emit background.activated(8);
    const QImage box = window->ShowBox().grab().toImage();
    // One point near the right edge at half height stands for the background.
    EXPECT_EQ(box.pixelColor(box.width() - 20, box.height() / 2), QColor(0, 255, 0));
    EXPECT_EQ(window->GetOptions().BGColor, 0x00FF00);

    auto* topMost = window->DisplayPage().findChild<QCheckBox*>(QStringLiteral("checkTopMost"));
    topMost->click();
    EXPECT_TRUE(window->ShowBox().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    topMost->click();
    EXPECT_FALSE(window->ShowBox().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// Enter and Esc inside a page stay there; from the window's own buttons they hide and end it.
TEST_F(MainWindow, EnterAndEscInsideAPageStayThere) {
    auto window = Started();
    window->ShowFromTray();
    CTabControl& tabs = window->Tabs();
    const auto child = [&](int page, const char* name) {
        return tabs.Page(page)->findChild<QWidget*>(QString::fromLatin1(name));
    };
    struct Case {
        int page;
        const char* widget;
        Qt::Key key;
    };
    const std::vector<Case> cases = {
        {0, "m_list", Qt::Key_Escape},       {0, "m_list", Qt::Key_Return},
        {0, "m_slider", Qt::Key_Escape},     {1, "sliderChinese", Qt::Key_Escape},
        {1, "comboVoice", Qt::Key_Return},   {2, "editBorderWidth", Qt::Key_Escape},
        {2, "checkTopMost", Qt::Key_Enter},
    };
    for (const Case& c : cases) {
        tabs.SetCurrent(c.page);
        QWidget* target = child(c.page, c.widget);
        ASSERT_NE(target, nullptr) << c.widget;
        QTest::keyClick(target, c.key);
        // The window must be neither hidden nor ended, since Enter would do the first and Esc the
        // second. Both are looked at for each key, so a key with the wrong effect is caught too.
        EXPECT_TRUE(window->isVisible()) << c.widget << " " << c.key;
        EXPECT_FALSE(window->HasEnded()) << c.widget << " " << c.key;
    }
    // Enter in the border width field takes the width, as leaving the field does.
    tabs.SetCurrent(2);
    auto* width = static_cast<QLineEdit*>(child(2, "editBorderWidth"));
    // Setting the text from code does not count as finishing an entry. The width is taken over
    // only through the Return key that follows.
    width->setText(QStringLiteral("7"));
    QTest::keyClick(width, Qt::Key_Return);
    EXPECT_EQ(window->GetOptions().BorderWidth, 7);
    EXPECT_TRUE(window->isVisible());
    // The window's own buttons keep the window's keys.
    auto* hide = window->findChild<QPushButton*>(QStringLiteral("buttonOK"));
    // Comes last because it ends the window. It is the counterpart to the cases above: the same
    // Esc on a button outside the pages has its full effect.
    QTest::keyClick(hide, Qt::Key_Escape);
    EXPECT_TRUE(window->HasEnded());
}

TEST_F(MainWindow, EnterHides) {
    auto window = Started();
    window->ShowFromTray();
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->HasEnded());
}

// The darkest pixels of a button are its caption.
QColor DarkestPixel(const QImage& image) {
    // Starts from white and takes a pixel only if its three channels add up to less than the
    // darkest so far. An image that is all white gives white back.
    QColor darkest(255, 255, 255);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.red() + pixel.green() + pixel.blue() <
                darkest.red() + darkest.green() + darkest.blue()) {
                darkest = pixel;
            }
        }
    }
    return darkest;
}

TEST(OwnerDrawButton, FacesAndCaptionColours) {
    COwnerDrawButton button;
    button.setText(QString::fromUtf8("(&H)隐藏"));
    button.resize(80, 24);
    const QImage up = button.grab().toImage();
    button.setDown(true);
    const QImage down = button.grab().toImage();

    // The same point of the button in both states, so the difference comes from the state alone.
    // The margins of 60 below allow for shading and still tell blue from orange.
    const QColor upFace = up.pixelColor(40, 16);
    const QColor downFace = down.pixelColor(40, 16);
    EXPECT_GT(upFace.blue(), upFace.red() + 60) << "blue face";
    EXPECT_GT(downFace.red(), downFace.blue() + 60) << "orange face";
    const QColor upText = DarkestPixel(up);
    const QColor downText = DarkestPixel(down);
    // Smoothing of the letters shifts the colours a little, so the distances of two channels are
    // added and may come to 40. Red 20 with blue 135 gives 10 + 15 = 25 and passes. Pressed, the
    // two channels change places.
    EXPECT_LE(std::abs(upText.blue() - 120) + std::abs(upText.red() - 30), 40);
    EXPECT_LE(std::abs(downText.red() - 120) + std::abs(downText.blue() - 30), 40);
}

TEST(SmallWindows, SplashIgnoresEnterAndEscapeAndAboutHoldsTheInstructions) {
    CSplashDlg splash;
    splash.show();
    // Being shown is not yet being painted, which needs events to run. Start-up goes on to work
    // that may hold up the event loop, so the splash has to be drawn by then.
    EXPECT_TRUE(splash.WaitUntilPainted(5000)) << "painted before start-up goes on";
    QTest::keyClick(&splash, Qt::Key_Escape);
    QTest::keyClick(&splash, Qt::Key_Return);
    EXPECT_TRUE(splash.isVisible());

    const QStringList lines = CAboutDlg::Instructions().split(QLatin1Char('\n'));
    // Asserted before any line is looked at, since the indices below reach up to 7.
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[0], QString::fromUtf8("使用说明"));
    EXPECT_TRUE(lines[1].isEmpty());
    EXPECT_EQ(lines[2], QString::fromUtf8("[播放]"));
    EXPECT_TRUE(lines[5].endsWith(QString::fromUtf8("如果有疑问请访问站点") + texts::kHelpAddress));
    EXPECT_EQ(lines[7], QString::fromUtf8("[主窗口]"));

    // Below the instructions, the credit that the example sentences' licence asks for.
    CAboutDlg about;
    // Taken as plain text, so the comparison with the instructions is not disturbed by the markup
    // of the text browser.
    const QString shown = about.findChild<QTextBrowser*>(QStringLiteral("instructions"))->toPlainText();
    EXPECT_TRUE(shown.startsWith(CAboutDlg::Instructions()));
    for (const char* credit : {"Tatoeba", "https://tatoeba.org", "CC BY 2.0 FR"}) {
        EXPECT_TRUE(shown.contains(QString::fromUtf8(credit))) << credit;
    }
}

// Notes each command with its working directory and starts no process. The first `failFirst` runs
// report failure and those after them success: with 1, the first run compares 1 > 1 and fails, the
// second 2 > 1 and succeeds.
class RecordingLauncher : public IProcessLauncher {
public:
    bool RunAndWait(const std::string& commandLine, const std::string& workingDirectory) override {
        runs.push_back({commandLine, workingDirectory});
        return static_cast<int>(runs.size()) > failFirst;
    }
    std::vector<ComponentCommand> runs;
    int failFirst = 0;
};

// Runs the application's start with made-up folders, so the expected commands are the same on each
// machine. The functions it hands over capture the fixture, so changes to `failStart` and
// `lastError` count even after Make; the application must not outlive the fixture, which holds for
// a local of a test body.
class Application : public ::testing::Test {
protected:
    CVerbamaticApp Make() {
        CVerbamaticApp::Environment environment;
        environment.messageBoxes = &boxes;
        environment.launcher = &launcher;
        environment.windowsDirectory = "C:\\Windows";
        environment.currentDirectory = "/home/user";
        environment.showSplash = false;
        environment.lastError = [this] { return lastError; };
        environment.makeMainWindowParts = [this] {
            // Counted before the possible failure, so `windowsMade` says how often a main window
            // was asked for and not how often one came about. The install test uses it to show
            // that none was.
            ++windowsMade;
            if (failStart) {
                throw std::runtime_error("speech components missing");
            }
            MainWindowParts parts;
            parts.settingsFile = dir.path() / "settings.reg";
            parts.chineseVoice = std::make_unique<FakeChineseVoice>();
            parts.englishEngine = std::make_unique<FakeEnglishEngine>();
            parts.trayIcon = std::make_unique<FakeTray>();
            parts.clock = std::make_unique<InstantClock>();
            parts.messageBoxes = &boxes;
            return parts;
        };
        return CVerbamaticApp(std::move(environment));
    }

    TempDir dir;
    FakeMessageBoxes boxes;
    RecordingLauncher launcher;
    int windowsMade = 0;
    bool failStart = false;
    int lastError = 0;
};

TEST_F(Application, InstallRunsBothCommandsAndReportsEachFailure) {
    // The first command fails and the second succeeds. Both must still have run, and one message
    // appears, for the one that failed.
    launcher.failFirst = 1;
    auto app = Make();
    // False means that the program ends here without a window, which is the normal outcome of an
    // install run and no sign of failure by itself.
    EXPECT_FALSE(app.InitInstance(QStringLiteral("I")));
    const std::vector<ComponentCommand> expected = {
        {"RunDll32.exe C:\\Windows\\VerbamaticCom\\advpack.dll,LaunchINFSection "
         "C:\\Windows\\VerbamaticCom\\msTTSs22.inf,DefaultInstall",
         "C:\\Windows\\VerbamaticCom\\"},
        {"RunDll32.exe C:\\Windows\\VerbamaticCom\\advpack.dll,LaunchINFSection "
         "C:\\Windows\\VerbamaticCom\\spchapi.inf,DefaultInstall",
         "C:\\Windows\\VerbamaticCom\\"},
    };
    EXPECT_EQ(launcher.runs, expected);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, QString::fromUtf8("安装失败"));
    EXPECT_EQ(boxes.shown[0].text,
              QString::fromUtf8("安装组件时发生错误,安装失败,请在安装程序完成后进行缷载."));
    EXPECT_EQ(windowsMade, 0);
}

TEST_F(Application, UninstallFailsSilently) {
    // Both commands fail, and still no message may appear. This is the difference from installing,
    // where a failure is told.
    launcher.failFirst = 2;
    auto app = Make();
    EXPECT_FALSE(app.InitInstance(QStringLiteral("U")));
    const std::vector<ComponentCommand> expected = {
        {"RunDll32.exe advpack.dll,LaunchINFSection C:\\Windows\\INF\\msTTSs22.inf,Uninstall",
         "/home/user"},
        {"RunDll32.exe advpack.dll,LaunchINFSection C:\\Windows\\INF\\SPCHAPI.INF,Uninstall",
         "/home/user"},
    };
    EXPECT_EQ(launcher.runs, expected);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Application, OtherCommandLinesStartTheTrainer) {
    // Only exactly "I" and "U" are commands. Small letters, a blank behind the letter or the
    // letter doubled do not count, so the trainer starts and the launcher is left alone.
    for (const char* commandLine : {"", "i", "I ", "u", "II"}) {
        auto app = Make();
        EXPECT_TRUE(app.InitInstance(QString::fromUtf8(commandLine))) << commandLine;
        ASSERT_NE(app.MainWindow(), nullptr);
        EXPECT_TRUE(app.MainWindow()->isVisible());
    }
    EXPECT_TRUE(launcher.runs.empty());
}

TEST_F(Application, FailedStartShowsOneMessageWithTheErrorCode) {
    failStart = true;
    // Two codes, one of them 0, so the number in the message must come from the error asked for at
    // the time. The 0 also has to be shown as a number and not left out.
    for (int code : {0, 13}) {
        boxes.shown.clear();
        lastError = code;
        auto app = Make();
        EXPECT_FALSE(app.InitInstance(QString()));
        // After the failed start there is no half-built window left to reach. The exception has
        // been caught and turned into the one message examined below.
        EXPECT_EQ(app.MainWindow(), nullptr);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].caption, QString::fromUtf8("Quillmoss背单词"));
        EXPECT_EQ(boxes.shown[0].icon, IMessageBoxes::Icon::Warning);
        EXPECT_TRUE(boxes.shown[0].text.startsWith(
            QString::fromUtf8(
                "对不起,程序启动或者运行时发生错误,错误代码为: %1,可能是由以下原因造成的:\n1.")
                .arg(code)));
        EXPECT_TRUE(
            boxes.shown[0].text.endsWith(QString::fromUtf8("5.某些设置不正确,请重新设置\n")));
        EXPECT_TRUE(boxes.shown[0].text.contains(QString::fromUtf8("\t装有 X11 或 Wayland 图形桌面的 Linux 系统\n")));
    }
}

TEST(ProcessLauncher, RunsWithoutAShellAndFailsForMissingProgramsOrFolders) {
    TempDir dir;
    CPosixProcessLauncher launcher;
    // Words are split at blanks and tabs, and a run of them counts as one gap, so no empty
    // argument comes between "a" and "b".
    EXPECT_EQ(CPosixProcessLauncher::SplitCommandLine("a  b\tc"),
              (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(launcher.RunAndWait("RunDll32.exe x,y", dir.path().string()));
    // `true` is a program that exists and succeeds, so the failure can only come from the missing
    // working directory.
    EXPECT_FALSE(launcher.RunAndWait("true", (dir.path() / "missing").string()));
    const auto marker = dir.path() / "ran;touch";
    // Without a shell, `touch` gets the single argument "ran;touch" and makes a file of that name
    // in the working directory. A shell would have split at the semicolon, made "ran" and then run
    // a second `touch` without a file.
    EXPECT_TRUE(launcher.RunAndWait("touch ran;touch", dir.path().string()));
    EXPECT_TRUE(std::filesystem::exists(marker)) << "the ; is part of the argument, no shell";
}

}  // namespace
}  // namespace verbamatic
