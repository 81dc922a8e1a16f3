/*
 * Tests the library page and the library editor through their own widgets, with recording fakes in
 * place of playback and message boxes. Each test runs in a temporary working directory with a
 * folder Lib, so listing, saving, renaming and deleting act on files on disk. The page's tests
 * call its handlers or send it playback messages, then read the label, the buttons, the model and
 * the calls the fake recorded. Menus and the export dialog run an event loop inside the call that
 * opens them, so a timer that operates them has to be set before that call. The editor's tests
 * fill in its fields, save, and compare the bytes written.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <map>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

#include "AddLibDialog.h"
#include "CueList.h"
#include "ExportDialog.h"
#include "FakeMessageBoxes.h"
#include "GbkCodec.h"
#include "PictureButton.h"
#include "PositionSlider.h"
#include "TempDir.h"
#include "ToneVoices.h"
#include "WordLibraryDialog.h"

namespace verbamatic {
namespace {

using test::FakeMessageBoxes;
using test::ReadAll;
using test::TempDir;

// Stands in for the playback and records each command as a line of text, so that one comparison
// checks which commands the page gave, with which argument and in which order. It never sends
// messages itself: a test plays that part by calling OnPlaybackMessage on the page.
class FakePlayback : public IPlaybackControl {
public:
    explicit FakePlayback(const std::filesystem::path& settings) : options(settings) {}
    COptions& GetOptions() override { return options; }
    void SetNotifyWindow(IPlaybackWindow* window) override { notified = window; }
    bool Play() override {
        // The path comes from the options and not from an argument, so the page must have stored
        // the chosen library there before it calls Play.
        calls.push_back("play " + options.LibraryPath);
        return loadError == 0;
    }
    int LoadError() const override { return loadError; }
    std::optional<LibraryPosition> LastPosition(const std::string& library) override {
        // Looked up by file name without a folder, such as "b.lib". A library without an entry
        // gives nullopt, which stands for one never played.
        const auto found = positions.find(library);
        return found != positions.end() ? std::optional(found->second) : std::nullopt;
    }
    void KeepPosition(std::uint32_t position, std::uint32_t count) override {
        // Appended and not overwritten, so a test sees how often the page kept a position as well
        // as the last one.
        kept.push_back({position, count});
    }
    void Dictate(const std::string& library) override { calls.push_back("dictate " + library); }
    std::map<std::string, LibraryPosition> positions;
    std::vector<LibraryPosition> kept;
    void Pause() override { calls.push_back("pause"); }
    void Resume() override { calls.push_back("resume"); }
    void Stop() override { calls.push_back("stop"); }
    bool SeekTo(std::uint32_t position) override {
        calls.push_back("seek " + std::to_string(position));
        return true;
    }
    COptions options;
    IPlaybackWindow* notified = nullptr;
    // An errno value, with 0 for success. It decides both what Play returns and what LoadError
    // reports, so a test sets it before it calls OnPlay.
    int loadError = 0;
    std::vector<std::string> calls;
};

// Runs in a working directory of its own with a folder Lib, as the program does.
class InWorkingDirectory : public ::testing::Test {
protected:
    // The old directory is taken in the initializer, before the body changes it. With the default
    // empty sub the working directory is the temporary directory itself; LibraryPageDeep passes a
    // long one.
    explicit InWorkingDirectory(std::filesystem::path sub = {})
        : previous(std::filesystem::current_path()) {
        work = dir.path() / sub;
        std::filesystem::create_directories(work / "Lib");
        std::filesystem::current_path(work);
    }
    // The body runs before the members are destroyed, so the process has already left the
    // temporary directory when dir goes away. Without this, later tests would start in a directory
    // of this one.
    ~InWorkingDirectory() override { std::filesystem::current_path(previous); }
    std::filesystem::path Lib() const { return work / "Lib"; }

    TempDir dir;
    std::filesystem::path previous;
    std::filesystem::path work;
    // Takes the place of message boxes for the page and the editor: notices are collected in shown
    // and questions in asked, and answer is the reply that a question gets.
    FakeMessageBoxes boxes;
};

class LibraryPage : public InWorkingDirectory {
protected:
    LibraryPage() : playback(dir.path() / "settings.reg") {
        TempDir::WriteTo(Lib() / "b.lib", "[W]b\r\n");
        TempDir::WriteTo(Lib() / "a.lib", std::string(1536, 'x'));
        TempDir::WriteTo(Lib() / "c.lib", "");
    }
    // The page reads Lib on its own, so a test that needs other files in the first listing writes
    // them before calling this. The page is shown because later steps take row rectangles, grab
    // pixels and open menus. It uses playback and boxes of the fixture, which outlive a page local
    // to the test.
    std::unique_ptr<CWordLibraryDialog> Make() {
        auto page = std::make_unique<CWordLibraryDialog>(playback, boxes);
        page->resize(352, 282);
        page->show();
        return page;
    }
    template <typename T>
    static T* Child(QWidget& page, const char* name) {
        // Finds a widget by its object name and gives null if there is none of that name and type.
        // The callers use the result unchecked, so renaming a widget in the page means changing
        // the name here in the tests too.
        return page.findChild<T*>(QString::fromLatin1(name));
    }
    static std::vector<std::string> Names(CWordLibraryDialog& page) {
        std::vector<std::string> names;
        for (const auto& row : page.Model().Rows()) {
            names.push_back(row.name);
        }
        return names;
    }
    // Gives one digit for each button in the order play, pause, resume, stop, with 1 for enabled.
    // "0101" means that pause and stop can be pressed, the state while a library plays.
    static std::string States(QWidget& page) {
        std::string states;
        for (const char* name : {"buttonPlay", "buttonPause", "buttonResume", "buttonStop"}) {
            states += Child<QPushButton>(page, name)->isEnabled() ? '1' : '0';
        }
        return states;
    }
    static void Select(QWidget& page, int row) {
        auto* list = Child<QTreeView>(page, "m_list");
        // Goes through the view's current index, the same path as a user's choice, so the page
        // reacts to it. Setting the row that is already current changes nothing and would not make
        // the page update its label.
        list->setCurrentIndex(list->model()->index(row, 0));
    }

    FakePlayback playback;
};

TEST_F(LibraryPage, ButtonsFollowThePlaybackState) {
    auto page = Make();
    EXPECT_EQ(Child<QLabel>(*page, "m_info")->text(),
              QString::fromUtf8("准备就绪,请选择词库,点击播放开始背单词"));
    struct Step {
        const char* action;
        std::function<void()> run;
        const char* states;  // play pause resume stop
    };
    // Each step starts from the state the one before it left, so the order matters. The first does
    // nothing and checks the buttons of a new page.
    const std::vector<Step> steps = {
        {"start", [] {}, "1000"},
        {"play", [&] { page->OnPlay(); }, "0101"},
        {"pause", [&] { page->OnPause(); }, "0011"},
        {"resume", [&] { page->OnResume(); }, "0101"},
        {"stop", [&] { page->OnStop(); }, "1000"},
        {"play again", [&] { page->OnPlay(); }, "0101"},
        {"stopped by the playback",
         [&] { page->OnPlaybackMessage(WM_PLAY_STOPPED, 0, 0); }, "1000"},
    };
    Select(*page, 0);
    for (const Step& step : steps) {
        step.run();
        EXPECT_EQ(States(*page), step.states) << step.action;
    }
    EXPECT_EQ(playback.notified, page.get());
    // The last "stop" comes from the page itself: when it is told that playback has stopped, it
    // also calls Stop. The two plays carry the whole path of c.lib, which is row 0.
    EXPECT_EQ(playback.calls,
              (std::vector<std::string>{"play " + (Lib() / "c.lib").string(), "pause", "resume",
                                        "stop", "play " + (Lib() / "c.lib").string(), "stop"}));
    EXPECT_EQ(Child<QLabel>(*page, "m_info")->text(), QString::fromUtf8("播放已停止"));
    // Add and Delete are always on.
    EXPECT_TRUE(Child<QPushButton>(*page, "buttonAdd")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(*page, "buttonDelete")->isEnabled());
}

// A library that cannot be opened plays nothing, says which and why, and leaves the buttons
// stopped; an empty one says that it is empty.
TEST_F(LibraryPage, ALibraryThatCannotBePlayedSaysWhy) {
    auto page = Make();
    auto* label = Child<QLabel>(*page, "m_info");
    Select(*page, 0);
    const std::vector<std::pair<int, const char*>> failures = {
        {ENOENT, "无法打开词库 c.lib: 文件不存在"},
        {EISDIR, "无法打开词库 c.lib: 这是一个文件夹"},
        {EINVAL, "无法打开词库 c.lib: 这不是一个普通文件"},
        {EACCES, "无法打开词库 c.lib: 没有读取权限"},
    };
    for (const auto& [error, text] : failures) {
        // With an error set, Play returns false and the page has to fetch the reason from
        // LoadError. The buttons must stay at "1000", as if Play had not been pressed.
        playback.loadError = error;
        page->OnPlay();
        EXPECT_EQ(label->text(), QString::fromUtf8(text));
        EXPECT_EQ(States(*page), "1000") << text;
    }
    playback.loadError = 0;
    page->OnPlay();
    // The first number of a playback message is the count of words and the second the position. A
    // count of 0 makes the stop that follows say that the library is empty, where it would
    // otherwise say that playback has stopped.
    page->OnPlaybackMessage(WM_PLAY_LOADED, 0, 0);
    page->OnPlaybackMessage(WM_PLAY_STOPPED, 0, 0);
    EXPECT_EQ(label->text(), QString::fromUtf8("词库 c.lib 中没有单词"));
    EXPECT_EQ(States(*page), "1000");
    // The same library again, now with 3 words: the finding that it was empty must not last into
    // the next run.
    page->OnPlay();
    page->OnPlaybackMessage(WM_PLAY_LOADED, 3, 1);
    page->OnPlaybackMessage(WM_PLAY_STOPPED, 0, 0);
    EXPECT_EQ(label->text(), QString::fromUtf8("播放已停止"));
}

// Choosing a library shows where it stopped last time; each word played is kept.
TEST_F(LibraryPage, TheRecordsPositionsAreShownAndKept) {
    // A position is the word reached and then the count of words: word 2159 of 7497.
    playback.positions["b.lib"] = {2159, 7497};
    playback.positions["a.lib"] = {9, 9};  // played to its end: nothing to say
    auto page = Make();
    auto* label = Child<QLabel>(*page, "m_info");
    const QString ready = label->text();
    Select(*page, 2);  // a.lib
    // No event loop runs between the choice and this check, so the text is what the choice itself
    // set. A count of words made in the background has not reached the label yet.
    EXPECT_EQ(label->text(), ready);
    Select(*page, 1);  // b.lib
    EXPECT_EQ(label->text(), QString::fromUtf8("上次学到第 2159 个, 共 7497 个"));
    page->OnPlay();
    page->OnPlaybackMessage(WM_PLAY_PROGRESS, 7497, 2160);
    // Choosing another library while one plays must leave the playing position on the line,
    // although c.lib is now the current row.
    Select(*page, 0);
    EXPECT_EQ(label->text(), QString::fromUtf8("正在播放: 2160 / 7497")) << "not while playing";
    // The message carried the count first, 7497 and 2160, but what is kept has the position first.
    // There is one entry, so neither Play nor the change of row kept a position.
    EXPECT_EQ(playback.kept, (std::vector<LibraryPosition>{{2160, 7497}}));
    // Run through to the end, its last words passed over: played to its end.
    page->OnListEnded(7497);
    EXPECT_EQ(playback.kept.back(), (LibraryPosition{7497, 7497}));
}

// The line tells where a library goes on from only when Play will go on from there: not with
// resuming off, and not once another library without a place to go on from is chosen.
TEST_F(LibraryPage, ThePositionIsToldOnlyWherePlayWillUseIt) {
    playback.positions["b.lib"] = {2159, 7497};
    playback.positions["a.lib"] = {9, 9};
    auto page = Make();
    auto* label = Child<QLabel>(*page, "m_info");
    const QString ready = label->text();
    const QString resumes = QString::fromUtf8("上次学到第 2159 个, 共 7497 个");
    struct Step {
        const char* what;
        bool resume;
        int row;  // 0 c.lib, 1 b.lib, 2 a.lib
        // A reference to one of the two strings above, so the steps must not outlive them.
        const QString& shown;
    };
    // Each step chooses a row other than the one before it, because choosing the current row again
    // would not update the label. The last step returns to b.lib, which still has its position, so
    // only the option can account for the different text.
    const std::vector<Step> steps = {
        {"resuming on", true, 1, resumes},
        {"another library, played through", true, 2, ready},
        {"back to it", true, 1, resumes},
        {"one never played", true, 0, ready},
        {"resuming off", false, 1, ready},
    };
    for (const Step& step : steps) {
        playback.options.ResumePosition = step.resume ? 1 : 0;
        Select(*page, step.row);
        EXPECT_EQ(label->text(), step.shown) << step.what;
    }
    // Turned on again elsewhere (the progress tab): shown when the page comes back.
    playback.options.ResumePosition = 1;
    // The chosen row does not change here, so it is the showing of the page that must read the
    // option again.
    page->hide();
    page->show();
    EXPECT_EQ(label->text(), resumes);
    playback.options.ResumePosition = 0;
    page->hide();
    page->show();
    EXPECT_EQ(label->text(), ready);
}

// A library that Play starts from its first word shows its size in words once it is counted, off
// the window thread; an empty one says so; a count is kept until the file changes, and never
// covers the position of a library playing.
TEST_F(LibraryPage, AChosenLibraryShowsItsSizeInWords) {
    std::string big;
    // Gives 5629 lines, each with one [W] mark and so one word. The size also serves below to tell
    // that the file has been read again.
    for (int i = 0; i < 5629; ++i) {
        big += "[W]w" + std::to_string(i) + "[M]n. x\r\n";
    }
    TempDir::WriteTo(Lib() / "d.lib", big);
    playback.positions["b.lib"] = {2159, 7497};
    auto page = Make();
    auto* label = Child<QLabel>(*page, "m_info");
    // The new d.lib sorts first and moves the others down by one: c.lib is row 1, b.lib row 2 and
    // a.lib row 3 in this test.
    ASSERT_EQ(Names(*page), (std::vector<std::string>{"d.lib", "c.lib", "b.lib", "a.lib"}));
    const auto shows = [&](const char* text) {
        // Polls while events are processed, for at most 5 seconds. Without events the result of a
        // count made on another thread could not reach the label.
        return QTest::qWaitFor([&] { return label->text() == QString::fromUtf8(text); }, 5000);
    };
    Select(*page, 0);
    EXPECT_TRUE(shows("共 5629 个单词")) << label->text().toStdString();
    Select(*page, 1);
    EXPECT_TRUE(shows("词库 c.lib 中没有单词")) << label->text().toStdString();
    Select(*page, 2);
    EXPECT_EQ(label->text(), QString::fromUtf8("上次学到第 2159 个, 共 7497 个"));
    Select(*page, 0);
    // Compared at once and without waiting, so the text can only come from a count that was kept.
    // A second count would still be under way at this point.
    EXPECT_EQ(label->text(), QString::fromUtf8("共 5629 个单词")) << "counted once";

    // Saved again, as a save does (a new file renamed over the old): the list is read again and
    // the library counted again.
    const auto saveAs = [&](const char* name, const std::string& text) {
        // Written beside Lib and then renamed into it, so the folder never holds a half written
        // file and the page never sees the name "saved". The rename replaces the file that had the
        // name.
        TempDir::WriteTo(work / "saved", text);
        std::filesystem::rename(work / "saved", Lib() / name);
    };
    // Nothing is chosen anew: d.lib is still the current row, and its label must change from 5629
    // to 3 because the file did.
    saveAs("d.lib", "[W]x\r\n[W]y\r\n[W]z\r\n");
    EXPECT_TRUE(shows("共 3 个单词")) << label->text().toStdString();

    // A count that ends while the library plays leaves the playing position on the line.
    saveAs("a.lib", big);
    // Row 3 is a.lib. Waiting until the model has the new size makes sure that the count started
    // below is that of the new file and not of the 1536 bytes it had before.
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->Model().Row(3).size == big.size(); }, 5000));
    Select(*page, 3);
    page->OnPlay();
    page->OnPlaybackMessage(WM_PLAY_LOADED, 5629, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->Model().CountedWords(3).has_value(); }, 5000));
    // The count may be in the model before its result is handled by the page. This wait gives a
    // late update the time to reach the label, without which the check below could pass too early.
    QTest::qWait(50);
    EXPECT_EQ(label->text(), QString::fromUtf8("正在播放: 1 / 5629"));
}

// A right click opens the menu of the row under the mouse, marked while the menu is open, without
// choosing it: Play and the line keep the learner's library, and the row's items act on the row.
TEST_F(LibraryPage, ARightClickKeepsTheChosenLibrary) {
    playback.positions["b.lib"] = {2159, 7497};
    auto page = Make();
    auto* list = Child<QTreeView>(*page, "m_list");
    auto* label = Child<QLabel>(*page, "m_info");
    Select(*page, 1);  // b.lib
    const QString resumes = QString::fromUtf8("上次学到第 2159 个, 共 7497 个");
    ASSERT_EQ(label->text(), resumes);
    // The rectangle of a row is in the coordinates of the viewport, which is why the mouse events
    // go to the viewport and not to the list.
    const QPoint onA = list->visualRect(list->model()->index(2, 1)).center();  // a.lib
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, onA);
    QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, onA);
    EXPECT_EQ(list->currentIndex().row(), 1);

    // Filled while the menu is open, since the mark on the row is gone again by the time the
    // signal returns. The starting values mean that no row is marked.
    struct Seen {
        QStringList items;
        int markedRow = -1;
        bool markedShown = false;
    };
    const auto chooseWhenOpen = [&](Seen* seen, int item) {
        // The function has to set itself on a timer again after chooseWhenOpen has returned, so it
        // lives in shared memory and holds a pointer to itself. Until the menu opens it tries
        // again every 20 ms.
        auto choose = std::make_shared<std::function<void()>>();
        *choose = [&page, seen, item, choose] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) {
                QTimer::singleShot(20, *choose);
                return;
            }
            *choose = nullptr;  // runs as the timer's copy: the cycle through itself ends here
            for (QAction* action : menu->actions()) {
                seen->items.append(action->isSeparator() ? QStringLiteral("-") : action->text());
            }
            seen->markedRow = page->Model().MenuRow();
            seen->markedShown =
                page->Model().index(seen->markedRow, 1).data(Qt::BackgroundRole).isValid();
            // The number counts separators too, as actions() lists them: 0 is 听写..., 2 and 4 are
            // separators, and 5 is 导入. Return then triggers the active item and closes the menu.
            menu->setActiveAction(menu->actions().at(item));
            QTest::keyClick(menu, Qt::Key_Return);
        };
        QTimer::singleShot(20, *choose);
    };
    Seen seen;
    chooseWhenOpen(&seen, 0);
    // Opens the menu and returns once it is closed, so the timer has to be running already. The
    // position given decides the row, here a.lib, while b.lib stays the chosen one.
    emit list->customContextMenuRequested(onA);
    EXPECT_EQ(seen.items, (QStringList{QString::fromUtf8("听写..."),
                                       QString::fromUtf8("导出为音频..."), QStringLiteral("-"),
                                       QString::fromUtf8("导出到 Anki..."), QStringLiteral("-"),
                                       QString::fromUtf8("导入(&I)...")}));
    EXPECT_EQ(seen.markedRow, 2);
    EXPECT_TRUE(seen.markedShown);
    // Dictate gets the bare file name, unlike Play, which gets the whole path. Nothing else may
    // have been called: the menu acted on a.lib without starting or stopping anything.
    EXPECT_EQ(playback.calls, std::vector<std::string>{"dictate a.lib"});
    // The mark ends with the menu, and the row loses its background again.
    EXPECT_EQ(page->Model().MenuRow(), -1);
    EXPECT_FALSE(page->Model().index(2, 1).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(list->currentIndex().row(), 1);
    EXPECT_EQ(label->text(), resumes);

    // 导入 from a row's menu imports into no row: the choice stays.
    bool asked = false;
    // An empty name is what a file dialog gives when it is cancelled. The flag shows that the menu
    // item did reach the chooser, without which the unchanged choice would prove nothing.
    page->SetImportFileChooser([&](QWidget*) {
        asked = true;
        return QString();
    });
    Seen importing;
    chooseWhenOpen(&importing, 5);
    emit list->customContextMenuRequested(onA);
    EXPECT_TRUE(asked);
    EXPECT_EQ(list->currentIndex().row(), 1);
    EXPECT_EQ(label->text(), resumes);
    page->OnPlay();
    EXPECT_EQ(playback.calls.back(), "play " + (Lib() / "b.lib").string());
}

// A notice (a mark made) stands beside the position of the library playing, which stays in sight
// until the next word; with nothing playing it stands alone.
TEST_F(LibraryPage, ANoticeKeepsThePositionInSight) {
    auto page = Make();
    auto* label = Child<QLabel>(*page, "m_info");
    const QString note = QString::fromUtf8("已标记 认识: cat");
    Select(*page, 2);
    page->OnPlay();
    page->OnPlaybackMessage(WM_PLAY_PROGRESS, 20, 5);
    page->ShowNote(note);
    EXPECT_EQ(label->text(), QString::fromUtf8("正在播放: 5 / 20    ") + note);
    // The next word writes the line anew, so the notice beside it goes. Until then both are shown,
    // with four spaces between them.
    page->OnPlaybackMessage(WM_PLAY_PROGRESS, 20, 6);
    EXPECT_EQ(label->text(), QString::fromUtf8("正在播放: 6 / 20"));
    page->OnStop();
    page->ShowNote(note);
    EXPECT_EQ(label->text(), note);
}

// A new page has no library chosen, and Play must not fall back on the first row. The page asks
// for a choice in a box without an icon, and neither the playback nor the buttons notice anything.
TEST_F(LibraryPage, PlayWithoutASelectionOnlyAsks) {
    auto page = Make();
    page->OnPlay();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QString::fromUtf8("请先选择词库"));
    EXPECT_EQ(boxes.shown[0].icon, IMessageBoxes::Icon::None);
    EXPECT_EQ(States(*page), "1000");
    EXPECT_TRUE(playback.calls.empty());
}

// The messages alone move the slider and the label; OnPlay is not needed for that. Positions count
// from 1, so the slider starts at 1 as well. A stop arrives with two zeros, which must not be
// taken for a new range and position.
TEST_F(LibraryPage, MessagesMoveSliderAndLabel) {
    auto page = Make();
    auto* slider = Child<CPositionSlider>(*page, "m_slider");
    auto* label = Child<QLabel>(*page, "m_info");
    page->OnPlaybackMessage(WM_PLAY_LOADED, 20, 1);
    EXPECT_EQ(label->text(), QString::fromUtf8("正在播放: 1 / 20"));
    page->OnPlaybackMessage(WM_PLAY_PROGRESS, 20, 5);
    EXPECT_EQ(slider->minimum(), 1);
    EXPECT_EQ(slider->maximum(), 20);
    EXPECT_EQ(slider->value(), 5);
    EXPECT_EQ(label->text(), QString::fromUtf8("正在播放: 5 / 20"));
    page->OnPlaybackMessage(WM_PLAY_STOPPED, 0, 0);
    EXPECT_EQ(label->text(), QString::fromUtf8("播放已停止"));
    EXPECT_EQ(slider->maximum(), 20) << "the slider keeps its range after a stop";
    EXPECT_EQ(slider->value(), 5);
}

TEST_F(LibraryPage, MouseReleaseSeeksKeyboardDoesNot) {
    auto page = Make();
    auto* slider = Child<CPositionSlider>(*page, "m_slider");
    // Gives the slider its range of 1 to 20 and the value 5. The right arrow and End then move it
    // up to 20 without a call to the playback.
    page->OnPlaybackMessage(WM_PLAY_PROGRESS, 20, 5);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_EQ(slider->value(), 20);
    EXPECT_TRUE(playback.calls.empty()) << "keyboard moves do not seek";
    slider->setValue(7);
    // The release is in the middle of the slider, yet the page seeks to 7: it takes the slider's
    // value at that moment and not the place of the mouse.
    QTest::mouseRelease(slider, Qt::LeftButton, {}, slider->rect().center());
    EXPECT_EQ(playback.calls, (std::vector<std::string>{"seek 7"}));
}

// A header click moves the rows; the selection moves with its library, so Play and Delete take
// the library the user chose, not whatever came to stand on its row.
TEST_F(LibraryPage, SelectionFollowsItsLibraryThroughASort) {
    auto page = Make();
    Select(*page, 0);
    ASSERT_EQ(page->Model().Row(0).name, "c.lib");
    // The first click on a column sorts it ascending and the second turns it round. That takes
    // c.lib, the smallest, from row 0 to row 2.
    page->OnHeaderClicked(2);
    page->OnHeaderClicked(2);  // size, descending: a, b, c
    ASSERT_EQ(Names(*page), (std::vector<std::string>{"a.lib", "b.lib", "c.lib"}));
    page->OnPlay();
    EXPECT_EQ(playback.calls, (std::vector<std::string>{"play " + (Lib() / "c.lib").string()}));
    // The answer is no, so c.lib stays; the question is enough to tell which library Delete would
    // have taken.
    boxes.answer = false;
    page->OnDelete();
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_TRUE(boxes.asked[0].text.contains(QStringLiteral("c.lib")))
        << boxes.asked[0].text.toStdString();
}

// Libraries copied in or deleted by another program come and go without a restart; the order
// and the selection stay.
TEST_F(LibraryPage, TheListFollowsTheFolder) {
    auto page = Make();
    page->OnHeaderClicked(2);  // size, ascending: c, b, a
    Select(*page, 1);
    // This file has 15 bytes, 7 in its first line and 8 in its second, so by size it belongs
    // between b.lib with 6 and a.lib with 1536. With c.lib gone, b.lib moves from row 1 to row 0,
    // and Play must still take it.
    TempDir::WriteTo(Lib() / "d.lib", "[W]dd\r\n[W]ddd\r\n");
    std::filesystem::remove(Lib() / "c.lib");
    const std::vector<std::string> expected = {"b.lib", "d.lib", "a.lib"};
    EXPECT_TRUE(QTest::qWaitFor([&] { return Names(*page) == expected; }, 5000));
    // Repeats the condition of the wait, so that a failure prints the names the list had and not
    // just that the time ran out.
    EXPECT_EQ(Names(*page), expected);
    page->OnPlay();
    EXPECT_EQ(playback.calls, (std::vector<std::string>{"play " + (Lib() / "b.lib").string()}));
    // A Lib that appears later is watched from then on.
    std::filesystem::rename(Lib(), work / "old");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Names(*page).empty(); }, 5000));
    std::filesystem::create_directory(Lib());
    TempDir::WriteTo(Lib() / "new.lib", "[W]n\r\n");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Names(*page) == std::vector<std::string>{"new.lib"}; }, 5000));
}

// A name in GBK, as zip files from Chinese Windows bring them, shows in Chinese; playing it uses
// the bytes on disk.
TEST_F(LibraryPage, GbkFileNamesShowInChinese) {
    const std::string gbkName = *Utf8ToGbk("四级") + ".lib";
    TempDir::WriteTo(Lib() / gbkName, "[W]a\r\n");
    auto page = Make();
    // The row is searched for by its bytes, so the test does not depend on where a GBK name sorts
    // among the others.
    int row = -1;
    for (int i = 0; i < page->Model().rowCount(); ++i) {
        if (page->Model().Row(i).name == gbkName) {
            row = i;
        }
    }
    ASSERT_GE(row, 0);
    // The same row has two forms: Row(i).name holds the bytes on disk, while column 1 shows them
    // decoded. Play has to use the first, or the file would not be found.
    EXPECT_EQ(page->Model().index(row, 1).data().toString(), QString::fromUtf8("四级.lib"));
    Select(*page, row);
    page->OnPlay();
    EXPECT_EQ(playback.calls, (std::vector<std::string>{"play " + (Lib() / gbkName).string()}));
}

TEST_F(LibraryPage, RefreshSortsByNameDescendingAndHeadersFlipTheOrder) {
    auto page = Make();
    EXPECT_EQ(Names(*page), (std::vector<std::string>{"c.lib", "b.lib", "a.lib"}));
    // By size ascending the rows stand as they did at the start, because the smallest file has the
    // last name. Only the second click shows that the column sorts by size.
    page->OnHeaderClicked(2);  // size, ascending
    EXPECT_EQ(Names(*page), (std::vector<std::string>{"c.lib", "b.lib", "a.lib"}));
    page->OnHeaderClicked(2);  // size, descending
    EXPECT_EQ(Names(*page), (std::vector<std::string>{"a.lib", "b.lib", "c.lib"}));
    // A column other than the last one clicked starts ascending, whichever way the last one ran.
    page->OnHeaderClicked(1);  // name, ascending
    EXPECT_EQ(Names(*page), (std::vector<std::string>{"a.lib", "b.lib", "c.lib"}));
    // Reading the list again also drops the order chosen in the headers and returns to name
    // descending, which the two checks below confirm as column 1 reversed. Both values are asked
    // of the class, not of this page.
    page->RefreshLibraryList();
    EXPECT_EQ(Names(*page), (std::vector<std::string>{"c.lib", "b.lib", "a.lib"}));
    EXPECT_EQ(CWordLibraryDialog::SortColumn(), 1);
    EXPECT_TRUE(CWordLibraryDialog::SortReverse());
    // The columns show number, name and size text.
    const QAbstractItemModel& model = page->Model();
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QString::fromUtf8("大小"));
    // Row 2 is a.lib again, and 1536 bytes divided by 1024 give 1.50 KB.
    EXPECT_EQ(model.data(model.index(2, 2)).toString(), QStringLiteral("1.50 KB"));
}

// Goes through the three outcomes in turn: nothing chosen gives a notice and no question, a no
// leaves file and row alone, and a yes removes both and reports it. The choice of b.lib has to
// survive the no, since the second OnDelete relies on it.
TEST_F(LibraryPage, DeleteAsksFirstAndRemovesOnlyOnOk) {
    auto page = Make();
    page->OnDelete();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QString::fromUtf8("请选择您要删除的词库。"));
    EXPECT_EQ(boxes.shown[0].icon, IMessageBoxes::Icon::Information);

    Select(*page, 1);  // b.lib
    boxes.answer = false;
    page->OnDelete();
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text,
              QString::fromUtf8("您真的要删除词库 b.lib 吗？\n注意！此操作不可还原！"));
    EXPECT_TRUE(std::filesystem::exists(Lib() / "b.lib"));
    EXPECT_EQ(page->Model().Rows().size(), 3u);

    boxes.answer = true;
    page->OnDelete();
    EXPECT_FALSE(std::filesystem::exists(Lib() / "b.lib"));
    EXPECT_EQ(Names(*page), (std::vector<std::string>{"c.lib", "a.lib"}));
    EXPECT_EQ(boxes.shown.back().text, QString::fromUtf8("词库 b.lib 已删除。"));
}

TEST_F(LibraryPage, ButtonPicturesFollowTheState) {
    auto page = Make();
    auto* play = Child<CPictureButton>(*page, "buttonPlay");
    auto* stop = Child<CPictureButton>(*page, "buttonStop");
    // Takes a pixel 6 from the left edge of a picture 32 wide that is centred in the button. On a
    // button 60 wide that is x = (60 - 32) / 2 + 6 = 20; y = 16 is half of 32.
    const auto centre = [](QWidget* button) {
        // On the disc, left of the symbol.
        return button->grab().toImage().pixelColor((button->width() - 32) / 2 + 6, 16);
    };
    const auto corner = [](QWidget* button) {
        return button->grab().toImage().pixelColor(1, 1);
    };
    // Both colours are taken before playing, when play is enabled and stop is not. Playing swaps
    // the two states, so both pixels must differ afterwards.
    const QColor playOn = centre(play);
    const QColor stopOff = centre(stop);
    EXPECT_NE(playOn.green(), playOn.red()) << "an enabled picture has colour";
    EXPECT_EQ(stopOff.red(), stopOff.green()) << "a disabled picture is grey";
    EXPECT_EQ(corner(play), play->palette().color(QPalette::Button)) << "black is see-through";
    Select(*page, 0);
    page->OnPlay();
    EXPECT_NE(centre(play), playOn);
    EXPECT_NE(centre(stop), stopOff);
}

// Chooses the first entry of the context menu once it is open.
// The list's menu: 0 听写..., 1 导出为音频...
void ChooseFromMenuWhenOpen(QString* seen, int item = 1) {
    QTimer::singleShot(50, [seen, item] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            ChooseFromMenuWhenOpen(seen, item);
            return;
        }
        *seen = menu->actions().at(item)->text();
        menu->setActiveAction(menu->actions().at(item));
        QTest::keyClick(menu, Qt::Key_Return);
    });
}

// 听写... in the list's menu asks the trainer for a dictation of the library under the mouse.
TEST_F(LibraryPage, DictationFromTheListsContextMenu) {
    auto page = Make();
    auto* list = Child<QTreeView>(*page, "m_list");
    ASSERT_EQ(page->Model().Row(1).name, "b.lib");
    QString menuText;
    ChooseFromMenuWhenOpen(&menuText, 0);
    // No row is chosen in this test, so the library can only come from the position given, the
    // middle of row 1.
    emit list->customContextMenuRequested(list->visualRect(list->model()->index(1, 1)).center());
    EXPECT_EQ(menuText, QString::fromUtf8("听写..."));
    EXPECT_EQ(playback.calls, std::vector<std::string>{"dictate b.lib"});
}

// The menu key and Shift+F10 open the chosen library's menu: 听写... without a mouse.
TEST_F(LibraryPage, TheListsMenuFromTheKeyboard) {
    auto page = Make();
    auto* list = Child<QTreeView>(*page, "m_list");
    ASSERT_EQ(page->Model().Row(1).name, "b.lib");
    const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys = {
        {Qt::Key_Menu, Qt::NoModifier}, {Qt::Key_F10, Qt::ShiftModifier}};
    for (const auto& [key, modifiers] : keys) {
        // The fake is shared by both rounds, so the record of the first key must go before the
        // second key is tried.
        playback.calls.clear();
        Select(*page, 1);
        list->setFocus();
        QString menuText;
        ChooseFromMenuWhenOpen(&menuText, 0);
        // Here the page has no mouse position to go by and must take the row from the choice. The
        // call returns after the menu has closed, so the text is ready to compare.
        QTest::keyClick(list, key, modifiers);
        EXPECT_EQ(menuText, QString::fromUtf8("听写...")) << key;
        EXPECT_EQ(playback.calls, std::vector<std::string>{"dictate b.lib"}) << key;
    }
}

// The list's context menu records the library under the mouse where the save dialog says, and
// reports the outcome in a message box; a failure says why and leaves nothing.
TEST_F(LibraryPage, ExportFromTheListsContextMenu) {
    TempDir out;
    struct Case {
        const char* chosen;  // relative to `out`
        const char* message;
        IMessageBoxes::Icon icon;
        bool written;
    };
    // The chosen name decides the format, so .aac is refused although the page suggested an .mp3.
    // The folder "missing" is never created, so that file cannot be opened. Messages are compared
    // by their start, because the seconds of the length are left open.
    const std::vector<Case> cases{
        {"b.opus", "已导出 1 个单词, 音频长 0:00:", IMessageBoxes::Icon::Information, true},
        {"other.aac", "导出失败: 不支持的音频格式", IMessageBoxes::Icon::Warning, false},
        {"missing/b.mp3", "导出失败: 无法创建文件", IMessageBoxes::Icon::Warning, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        // Each round makes a new page, but the boxes belong to the fixture and would still hold
        // the message of the round before.
        boxes.shown.clear();
        auto page = Make();
        page->SetExportVoices(test::ToneVoices());
        QString suggested;
        page->SetExportFileChooser([&](QWidget*, const QString& name) {
            suggested = name;
            return QString::fromStdString((out.path() / c.chosen).string());
        });
        auto* list = Child<QTreeView>(*page, "m_list");
        const int row = 1;  // "b.lib": the rows are sorted by name, descending
        ASSERT_EQ(page->Model().Row(row).name, "b.lib");
        QString menuText;
        ChooseFromMenuWhenOpen(&menuText);
        emit list->customContextMenuRequested(
            list->visualRect(list->model()->index(row, 1)).center());
        EXPECT_EQ(menuText, QString::fromUtf8("导出为音频..."));
        EXPECT_TRUE(suggested.endsWith(QStringLiteral("/b.mp3"))) << suggested.toStdString();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(boxes.shown[0].text.startsWith(QString::fromUtf8(c.message)))
            << boxes.shown[0].text.toStdString();
        EXPECT_EQ(boxes.shown[0].icon, c.icon);
        const auto output = out.path() / c.chosen;
        EXPECT_EQ(std::filesystem::exists(output), c.written);
        // The cue list is a second file beside the audio, here b.vtt for b.opus. It must exist
        // just when the audio does, so a failed export may not leave one behind.
        EXPECT_EQ(std::filesystem::exists(CCueList::PathFor(output)), c.written);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.path()),
                            std::filesystem::directory_iterator()),
              2);  // b.opus and b.vtt, no temporary file
}

// An export's save dialog opens in the working folder, then in the folder of the last export,
// which the settings keep; its outcome box carries the program's name.
TEST_F(LibraryPage, ExportsOpenWhereTheLastOneWent) {
    TempDir out;
    auto page = Make();
    QStringList suggested;
    page->SetExportFileChooser([&](QWidget*, const QString& name) {
        suggested.append(name);
        // The refused format ends the export without any recording, yet the folder of the chosen
        // name is still remembered, as the checks on the second suggestion and on ExportFolder
        // show.
        return QString::fromStdString((out.path() / "b.aac").string());  // fails at once
    });
    page->SetAnkiFileChooser([&](QWidget*, const QString& name) {
        suggested.append(name);
        return QString();
    });
    // Both take a row, and row 1 is b.lib. The order matters: the audio export sets the folder
    // that the Anki export then suggests.
    page->OnExport(1);
    page->OnExportToAnki(1);
    ASSERT_EQ(suggested.size(), 2);
    EXPECT_EQ(suggested[0], QString::fromStdString((work / "b.mp3").string()));
    EXPECT_EQ(suggested[1], QString::fromStdString((out.path() / "b.txt").string()));
    EXPECT_EQ(playback.options.ExportFolder, out.path().string());
    // One box, from the failed audio export. The cancelled Anki export, whose chooser gave an
    // empty name, reports nothing.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, QStringLiteral("Verbamatic"));
}

// Cancel in the progress dialog ends the export; nothing is written, nothing is reported.
TEST_F(LibraryPage, CancellingAnExportLeavesNothing) {
    std::string library;
    // With 200 words the export is still under way when Cancel is clicked, about 150 ms after the
    // dialog is first seen.
    for (int i = 0; i < 200; ++i) {
        library += "[W]w" + std::to_string(i) + "[M]n. x\n";
    }
    TempDir::WriteTo(Lib() / "b.lib", library);
    TempDir out;
    auto page = Make();
    page->SetExportVoices(test::ToneVoices(std::chrono::milliseconds(20)));
    page->SetExportFileChooser(
        [&](QWidget*, const QString&) { return QString::fromStdString((out.path() / "b.mp3").string()); });
    bool cancelled = false;
    // Looks for the dialog every 20 ms until it is visible. It refers to variables of the test,
    // itself included, which works because OnExport does not return before the dialog is done.
    std::function<void()> cancelWhenShown = [&] {
        auto* dialog = page->findChild<CExportDialog*>();
        if (dialog == nullptr || !dialog->isVisible()) {
            QTimer::singleShot(20, cancelWhenShown);
            return;
        }
        QTest::qWait(150);  // under way
        auto* button = dialog->findChild<QPushButton*>();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8("取消"));
        button->click();
        // Set last, so it stays false if the button was not found: an ASSERT inside this function
        // leaves only the function and not the test.
        cancelled = true;
    };
    QTimer::singleShot(0, cancelWhenShown);
    page->OnExport(1);
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(std::filesystem::is_empty(out.path()));
}

TEST_F(LibraryPage, AddRefreshesOnlyWhenTheEditorSaved) {
    auto page = Make();
    bool saves = false;
    // Takes the place of the editor. It writes d.lib both times and differs only in what it
    // returns. No events are processed between the calls, so the watch on the folder cannot add
    // the row, and the fourth row must come from the refresh after true.
    page->SetEditorOpener([&](QWidget*) {
        TempDir::WriteTo(Lib() / "d.lib", "");
        return saves;
    });
    page->OnAdd();
    EXPECT_EQ(page->Model().Rows().size(), 3u);
    saves = true;
    page->OnAdd();
    EXPECT_EQ(Names(*page), (std::vector<std::string>{"d.lib", "c.lib", "b.lib", "a.lib"}));
}

// A working directory far longer than the old 260-character limit.
class LibraryPageDeep : public InWorkingDirectory {
protected:
    // Three nested folders of 120 characters each make 360 for the path, while each single name
    // stays below the usual limit of 255 bytes.
    LibraryPageDeep()
        : InWorkingDirectory(std::filesystem::path(std::string(120, 'x')) / std::string(120, 'y') /
                             std::string(120, 'z')),
          playback(dir.path() / "settings.reg") {
        TempDir::WriteTo(Lib() / "单词.lib", "[W]w\r\n");
    }
    FakePlayback playback;
};

TEST_F(LibraryPageDeep, PlayNamesTheWholePath) {
    // This page is never shown, so the list must be filled by the constructor alone; otherwise row
    // 0 would not exist and Play would ask for a choice.
    CWordLibraryDialog page(playback, boxes);
    page.findChild<QTreeView*>(QStringLiteral("m_list"))
        ->setCurrentIndex(page.Model().index(0, 0));
    page.OnPlay();
    ASSERT_EQ(playback.calls.size(), 1u);
    EXPECT_EQ(playback.options.LibraryPath, (Lib() / "单词.lib").string());
    // Proves that the path was not cut: the three folder names alone have 360 characters, and the
    // separators, the temporary directory and the file name come on top.
    EXPECT_GT(playback.options.LibraryPath.size(), 360u);
}

class LibraryEditor : public InWorkingDirectory {
protected:
    template <typename T>
    T* Child(const char* name) {
        return editor.findChild<T*>(QString::fromLatin1(name));
    }
    // Fills in the two fields and adds them the way the user does. The library's name is left
    // alone; tests that save set it themselves.
    void Add(const QString& word, const QString& meaning) {
        Child<QLineEdit>("m_word")->setText(word);
        Child<QLineEdit>("m_meaning")->setText(meaning);
        editor.OnAdd();
    }
    // Columns are 0 for the number, 1 for the word and 2 for the meaning. The row must exist,
    // since the table gives null for a cell without an item.
    QString Cell(int row, int column) {
        return Child<QTableWidget>("m_rows")->item(row, column)->text();
    }
    // Declared in the derived class, so it is built after the base has made Lib and entered the
    // working directory, and it is destroyed before the boxes it refers to.
    CAddLibDialog editor{boxes};
};

TEST_F(LibraryEditor, AddedRowsGoOnTopAndAreSavedSo) {
    Add(QStringLiteral("a"), QString::fromUtf8("甲"));
    Add(QStringLiteral("b"), QString::fromUtf8("乙"));
    Add(QStringLiteral("c"), QString::fromUtf8("丙"));
    EXPECT_EQ(Cell(0, 1), QStringLiteral("c"));
    EXPECT_EQ(Cell(2, 1), QStringLiteral("a"));
    // The numbers tell the order of adding and so run from the bottom up: c, added third, is on
    // top as 003, and a is at the bottom as 001.
    EXPECT_EQ(Cell(0, 0), QStringLiteral("003"));
    EXPECT_EQ(Cell(2, 0), QStringLiteral("001"));
    Child<QLineEdit>("m_name")->setText(QString::fromUtf8("新词库"));
    editor.accept();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QString::fromUtf8("词库已更新"));
    // The file follows the table from top to bottom, so the newest word comes first. The name is
    // used as typed, with no ending added, and the meanings are written in GBK.
    EXPECT_EQ(ReadAll(Lib() / "新词库"), "[W]c[M]" + *Utf8ToGbk("丙") + "\r\n[W]b[M]" +
                                            *Utf8ToGbk("乙") + "\r\n[W]a[M]" + *Utf8ToGbk("甲") +
                                            "\r\n");
}

TEST_F(LibraryEditor, ModifyAndDeleteTakeTheSelectedRow) {
    Add(QStringLiteral("one"), QStringLiteral("1"));
    Add(QStringLiteral("two"), QStringLiteral("2"));
    editor.OnModify();  // nothing selected: nothing happens
    EXPECT_EQ(Cell(0, 1), QStringLiteral("two"));
    // Row 1 is "one", the older of the two, as new rows go on top. Modify changes its word and
    // leaves its number 001; Delete then takes the same row, which is still selected.
    Child<QTableWidget>("m_rows")->selectRow(1);
    Child<QLineEdit>("m_word")->setText(QStringLiteral("uno"));
    editor.OnModify();
    EXPECT_EQ(Cell(1, 1), QStringLiteral("uno"));
    EXPECT_EQ(Cell(1, 0), QStringLiteral("001"));
    editor.OnDelete();
    ASSERT_EQ(Child<QTableWidget>("m_rows")->rowCount(), 1);
    EXPECT_EQ(Cell(0, 1), QStringLiteral("two"));
}

// A save that fails keeps the dialog open with its rows, and says why: a refused name with the
// list of forbidden characters, anything else with its cause and the path.
TEST_F(LibraryEditor, FailedSaveKeepsTheDialogAndItsRowsAndSaysWhy) {
    // Without this the dialog would not be visible in the first place, and the checks that it
    // stays open would mean nothing.
    editor.show();
    Add(QStringLiteral("w"), QStringLiteral("m"));
    Add(QStringLiteral("v"), QStringLiteral("n"));
    // Made read-only below, so saving over it must fail, while its old text can still be read back
    // at the end.
    TempDir::WriteTo(Lib() / "locked", "old");
    ::chmod((Lib() / "locked").c_str(), 0444);
    const QString refused = QString::fromUtf8("保存失败，请确认词库名称中不包含 /\\:*?\"<>");
    struct Case {
        QString name;
        QString message;  // the start of it
    };
    // The first four names are refused before anything else is tried. The other two are valid as
    // text and fail for a cause of their own: a file without write permission, and a name of 300
    // characters, above the usual limit of 255 bytes.
    const std::vector<Case> cases = {
        {QString(), refused},
        {QStringLiteral(".."), refused},
        {QStringLiteral("../outside"), refused},
        {QStringLiteral("a:b"), refused},
        {QStringLiteral("locked"), QString::fromUtf8("保存失败: 没有写入权限\n")},
        {QString(300, QLatin1Char('n')), QString::fromUtf8("保存失败: 名称太长\n")},
    };
    for (const Case& c : cases) {
        Child<QLineEdit>("m_name")->setText(c.name);
        editor.accept();
        EXPECT_TRUE(editor.isVisible()) << c.name.left(10).toStdString();
        EXPECT_NE(editor.result(), QDialog::Accepted);
        ASSERT_FALSE(boxes.shown.empty());
        EXPECT_TRUE(boxes.shown.back().text.startsWith(c.message))
            << boxes.shown.back().text.toStdString();
        EXPECT_EQ(boxes.shown.back().icon, IMessageBoxes::Icon::Warning);
        ASSERT_EQ(Child<QTableWidget>("m_rows")->rowCount(), 2);
        EXPECT_EQ(Cell(0, 1), QStringLiteral("v"));
        EXPECT_EQ(Cell(1, 2), QStringLiteral("m"));
    }
    // From Lib, "../outside" would lead to the working directory, which in this fixture is the
    // temporary directory itself.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "outside"));
    EXPECT_EQ(ReadAll(Lib() / "locked"), "old");
    // Without the folder Lib.
    std::filesystem::rename(Lib(), work / "elsewhere");
    // The same name first fails and then succeeds once Lib is back, which shows that a failed save
    // leaves the dialog fit for another try with its name and rows intact.
    Child<QLineEdit>("m_name")->setText(QStringLiteral("good"));
    editor.accept();
    EXPECT_EQ(boxes.shown.back().text,
              QString::fromUtf8("保存失败: 文件夹不存在\n") +
                  QString::fromStdString((Lib() / "good").string()));
    std::filesystem::rename(work / "elsewhere", Lib());
    editor.accept();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(ReadAll(Lib() / "good"), "[W]v[M]n\r\n[W]w[M]m\r\n");
}

// A meaning pasted with a line break stays on one line, in the field and in the file.
TEST_F(LibraryEditor, PastedLineBreaksBecomeSpaces) {
    QGuiApplication::clipboard()->setText(QString::fromUtf8("v. 奔跑\r\nn. 跑步"));
    auto* meaning = Child<QLineEdit>("m_meaning");
    meaning->setText(QStringLiteral("()"));
    // The cursor stands between the brackets, so the paste must go in at the cursor and not
    // replace or follow the text.
    meaning->setCursorPosition(1);
    meaning->paste();
    EXPECT_EQ(meaning->text(), QString::fromUtf8("(v. 奔跑  n. 跑步)"));
    // The carriage return and the line feed each become one space, which keeps the length: 5
    // characters, 2 spaces and 5 more are 12, and from position 1 that gives 13.
    EXPECT_EQ(meaning->cursorPosition(), 13) << "after the pasted text";
    // The same holds for text inserted by the program, in the other field. The single break
    // becomes one space, which stays at the end of the word and is saved as "run ".
    Child<QLineEdit>("m_word")->insert(QStringLiteral("run\n"));
    editor.OnAdd();
    Child<QLineEdit>("m_name")->setText(QStringLiteral("paste"));
    editor.accept();
    EXPECT_EQ(ReadAll(Lib() / "paste"), "[W]run [M]" + *Utf8ToGbk("(v. 奔跑  n. 跑步)") + "\r\n");
}

// A list without rows can be saved. The file is created all the same, and it has 0 bytes, not even
// a line break.
TEST_F(LibraryEditor, EmptyListSavesAnEmptyFile) {
    Child<QLineEdit>("m_name")->setText(QStringLiteral("empty"));
    editor.accept();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(std::filesystem::file_size(Lib() / "empty"), 0u);
}

TEST_F(LibraryEditor, EnterAddsEscapeCancels) {
    editor.show();
    Child<QLineEdit>("m_word")->setText(QStringLiteral("run"));
    Child<QLineEdit>("m_word")->setFocus();
    // Return in the word field has to add a row and leave the dialog open, though in a dialog that
    // key often means the default button. The empty meaning does not stop the row from being
    // added.
    QTest::keyClick(Child<QLineEdit>("m_word"), Qt::Key_Return);
    EXPECT_EQ(Child<QTableWidget>("m_rows")->rowCount(), 1);
    QTest::keyClick(Child<QLineEdit>("m_word"), Qt::Key_Escape);
    EXPECT_EQ(editor.result(), QDialog::Rejected);
    EXPECT_FALSE(editor.isVisible());
    // This fixture puts no libraries into Lib, so an empty folder proves that Escape saved
    // nothing, although a row had been added.
    EXPECT_TRUE(std::filesystem::is_empty(Lib()));
}

}  // namespace
}  // namespace verbamatic
