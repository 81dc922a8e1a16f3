/*
 * Drives the import dialog, the library page and the library editor the way a learner would, and
 * checks both what the widgets show and which bytes land on disk. The tests share a fixture that
 * owns a temporary folder, fake message boxes and a one-word graded list: a word file is written
 * into the folder, read by a dialog, perhaps edited, and saved into Lib. Reading and saving end
 * with a signal, so a spy is set up first and waited on with a time limit. Tests that open the
 * page move the process into the temporary folder and back again.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <zip.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include "AddLibDialog.h"
#include "FakeMessageBoxes.h"
#include "GbkCodec.h"
#include "GradedMeanings.h"
#include "ImportDialog.h"
#include "TempDir.h"
#include "WordLibraryDialog.h"
#include "WordParser.h"

namespace verbamatic {
namespace {

using test::FakeMessageBoxes;
using test::ReadAll;
using test::TempDir;

// The text must have a GBK form: the optional is dereferenced unchecked, and Utf8ToGbk gives
// nullopt for a character such as an emoji.
std::string Gbk(const char* utf8) {
    return *Utf8ToGbk(utf8);
}

class Importing : public ::testing::Test {
protected:
    // Lib is made but left empty, because several tests prove that nothing was written with
    // is_empty(), which throws if the folder does not exist. The graded list is in place before
    // the CGradedMeanings over its folder is built.
    Importing() {
        std::filesystem::create_directories(Lib());
        std::filesystem::create_directories(dir.path() / "graded");
        // The file's name without its ending is the level the preview shows: a meaning taken from
        // here has the source "内置词库 初中".
        TempDir::WriteTo(dir.path() / "graded" / "初中.lib", Gbk("[W]apple[M]n. 苹果\r\n"));
        meanings = std::make_shared<CGradedMeanings>(
            std::vector<std::filesystem::path>{dir.path() / "graded"});
    }
    std::filesystem::path Lib() const { return dir.path() / "Lib"; }
    // Returns once the reading has ended, in success or failure; a dialog that has closed itself
    // is returned as well, so the caller checks the result. wait() notices just the signals that
    // come after it is called, so this counts on ReadingEnded being sent from the event loop and
    // not from within Start().
    std::unique_ptr<CImportDialog> Read(const std::filesystem::path& file) {
        auto dialog = std::make_unique<CImportDialog>(file, Lib(), meanings, boxes);
        QSignalSpy ended(dialog.get(), &CImportDialog::ReadingEnded);
        dialog->show();
        dialog->Start();
        EXPECT_TRUE(ended.wait(10000));
        return dialog;
    }
    // A refused name or a "no" to replacing ends Save() at once, with no saving under way. Waiting
    // for the signal regardless would then run into the ten seconds and fail the test.
    static void Save(CImportDialog& dialog) {
        QSignalSpy ended(&dialog, &CImportDialog::SavingEnded);
        dialog.Save();
        if (dialog.IsSaving()) {
            EXPECT_TRUE(ended.wait(10000));
        }
    }

    // Declared first, so it exists before the constructor body writes into it and is removed after
    // the other members are gone.
    TempDir dir;
    FakeMessageBoxes boxes;
    std::shared_ptr<CGradedMeanings> meanings;
};

// Takes one file all the way to its saved bytes. Two of its four rows lack a meaning: apple gets
// one from the graded list, while zebra is in no list and shows the source "无" until a meaning is
// typed.
TEST_F(Importing, ThePreviewIsEditedAndSaved) {
    auto dialog = Read(TempDir::WriteTo(dir.path() / "list.csv",
                                        "word,meaning\napple,\nbook,书\nzebra,\ncat,猫\n"));
    CImportPreviewModel& preview = dialog->Preview();
    ASSERT_EQ(preview.rowCount(), 4);
    // No transcriptions in the file: no column for them.
    EXPECT_TRUE(dialog->Table()->isColumnHidden(CImportPreviewModel::PhoneticColumn));
    const int meaning = CImportPreviewModel::MeaningColumn;
    const int source = CImportPreviewModel::SourceColumn;
    EXPECT_EQ(preview.data(preview.index(0, meaning), Qt::DisplayRole).toString(),
              QString::fromUtf8("n. 苹果"));
    EXPECT_EQ(preview.data(preview.index(0, source), Qt::DisplayRole).toString(),
              QString::fromUtf8("内置词库 初中"));
    EXPECT_EQ(preview.data(preview.index(2, source), Qt::DisplayRole).toString(),
              QString::fromUtf8("无"));
    // Drop "book", give zebra a meaning.
    dialog->Table()->selectRow(1);
    // With row 1 (book) gone, zebra moves up from row 2 to row 1, which is why the edit below goes
    // to row 1.
    dialog->DropSelectedRows();
    ASSERT_EQ(preview.rowCount(), 3);
    EXPECT_TRUE(preview.setData(preview.index(1, meaning), QString::fromUtf8("斑马"), Qt::EditRole));
    // A meaning typed in the preview is shown with the same source as one that came from the file.
    EXPECT_EQ(preview.data(preview.index(1, source), Qt::DisplayRole).toString(),
              QString::fromUtf8("文件"));
    // A name the editor would refuse is refused here, with nothing written.
    dialog->NameEdit()->setText(QStringLiteral("a/b"));
    // The refusal shows one box and leaves the dialog usable, so the same object is saved again
    // below under a good name.
    Save(*dialog);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(Lib()));
    dialog->NameEdit()->setText(QString::fromUtf8("我的"));
    Save(*dialog);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->SavedFileName(), "我的.lib");
    // Written as GBK without a mark, in the file's order and with CR LF. 苹果 is C6 BB B9 FB in GBK,
    // which is not valid UTF-8, so these bytes cannot be mistaken for it.
    EXPECT_EQ(ReadAll(Lib() / "我的.lib"),
              Gbk("[W]apple[M]n. 苹果\r\n[W]zebra[M]斑马\r\n[W]cat[M]猫\r\n"));
}

// What the file brings beside the word shows: its transcription in a column of its own, and a
// character that did not decode in a marked cell, with a note above the list.
TEST_F(Importing, ThePreviewShowsTranscriptionsAndFlagsBadBytes) {
    auto dialog = Read(TempDir::WriteTo(dir.path() / "ipa.txt",
                                        "abandon /ə'bændən/ v. 放弃\nbook 书\xFF本\n"));
    CImportPreviewModel& preview = dialog->Preview();
    ASSERT_EQ(preview.rowCount(), 2);
    EXPECT_EQ(preview.headerData(CImportPreviewModel::PhoneticColumn, Qt::Horizontal,
                                 Qt::DisplayRole)
                  .toString(),
              QString::fromUtf8("音标"));
    // The plain apostrophe of the file is shown as the IPA stress mark, and the slashes around the
    // transcription are gone.
    EXPECT_EQ(preview.data(preview.index(0, CImportPreviewModel::PhoneticColumn), Qt::DisplayRole)
                  .toString(),
              QString::fromUtf8("əˈbændən"));
    EXPECT_FALSE(dialog->Table()->isColumnHidden(CImportPreviewModel::PhoneticColumn));
    // An invalid QVariant means no background of its own, so row 0 proves that the mark goes to
    // the damaged cell and not to the whole column.
    EXPECT_FALSE(
        preview.data(preview.index(0, CImportPreviewModel::MeaningColumn), Qt::BackgroundRole)
            .isValid());
    EXPECT_TRUE(
        preview.data(preview.index(1, CImportPreviewModel::MeaningColumn), Qt::BackgroundRole)
            .isValid());
    // The note is searched for by its text in whatever labels the dialog has, so the test does not
    // depend on a label's name or place.
    const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const QLabel* label) {
        return label->text().contains(QString::fromUtf8("注意"));
    }));
}

// Select all and Delete: one reset of the model, and the count of dropped rows is right at
// once (it was one too low).
TEST_F(Importing, SelectAllAndDeleteDropsEveryRowAndCountsThem) {
    std::string list;
    for (int i = 0; i < 500; ++i) {
        list += "word" + std::to_string(i) + " 意思\n";
    }
    auto dialog = Read(TempDir::WriteTo(dir.path() / "many.txt", list));
    CImportPreviewModel& preview = dialog->Preview();
    ASSERT_EQ(preview.rowCount(), 500);
    // Both deletions must arrive as resets, one for the single row and one for the 499 others,
    // which makes two. Removing row by row would show up in the second spy, which has to stay at
    // zero.
    QSignalSpy resets(&preview, &QAbstractItemModel::modelReset);
    QSignalSpy removals(&preview, &QAbstractItemModel::rowsRemoved);
    dialog->Table()->selectRow(3);
    // The key is sent to the table itself, so the way from the Delete key to the dropping is
    // tested too, unlike the direct call in the first test.
    QTest::keyClick(dialog->Table(), Qt::Key_Delete);
    EXPECT_EQ(preview.Dropped(), 1);
    const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
    // Reads the labels' texts anew at each call, so the one list of pointers serves both before
    // and after the second deletion.
    const auto shows = [&labels](const char* text) {
        return std::any_of(labels.begin(), labels.end(), [text](const QLabel* label) {
            return label->text().contains(QString::fromUtf8(text));
        });
    };
    EXPECT_TRUE(shows("已删除 1 行")) << "the dropped rows' count is off";
    dialog->Table()->selectAll();
    QTest::keyClick(dialog->Table(), Qt::Key_Delete);
    EXPECT_EQ(preview.rowCount(), 0);
    // The count adds up over deletions: 1 row first, then the remaining 499.
    EXPECT_EQ(preview.Dropped(), 500);
    EXPECT_TRUE(shows("共 0 个单词"));
    EXPECT_TRUE(shows("已删除 500 行"));
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(removals.count(), 0);
}

// No name is typed here: the dialog's own proposal, "list" from list.txt, is what collides with
// the list.lib already in the folder.
TEST_F(Importing, AnExistingLibraryIsReplacedOnlyOnYes) {
    TempDir::WriteTo(Lib() / "list.lib", "old");
    auto dialog = Read(TempDir::WriteTo(dir.path() / "list.txt", "cat 猫\n"));
    boxes.answer = false;
    Save(*dialog);
    ASSERT_EQ(boxes.asked.size(), 1u);
    // After a "no" the dialog has not been accepted and the old file is untouched; the same dialog
    // then saves once the answer is "yes".
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(ReadAll(Lib() / "list.lib"), "old");
    boxes.answer = true;
    Save(*dialog);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(ReadAll(Lib() / "list.lib"), "\xEF\xBB\xBF[W]cat[M]猫\r\n");
}

// Read() returns here too, because ReadingEnded also follows a failure. By then the dialog has
// rejected itself and shown exactly one box.
TEST_F(Importing, AFileThatCannotBeImportedSaysWhyAndCloses) {
    auto dialog = Read(TempDir::WriteTo(dir.path() / "empty.txt", ""));
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(QString::fromUtf8("文件是空的")));
    EXPECT_TRUE(std::filesystem::is_empty(Lib()));
}

// The list is long so that the reading is still going on when the cancel comes, straight after
// Start(). ReadingEnded has to arrive even so, and a cancel, unlike a failure, shows no box.
TEST_F(Importing, CancelWhileReadingWritesNothing) {
    std::string big;
    for (int i = 0; i < 300000; ++i) {
        big += "word" + std::to_string(i) + " 意思\n";
    }
    auto dialog = std::make_unique<CImportDialog>(TempDir::WriteTo(dir.path() / "big.txt", big),
                                                  Lib(), meanings, boxes);
    QSignalSpy ended(dialog.get(), &CImportDialog::ReadingEnded);
    dialog->show();
    dialog->Start();
    dialog->reject();
    EXPECT_TRUE(ended.wait(10000));
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(std::filesystem::is_empty(Lib()));
}

// 取消 while an Anki package's notes are read stops the reading there (no progress is reported
// meanwhile, so the cancel cannot wait for one), and nothing is written.
TEST_F(Importing, CancelWhileAnAnkiPackagesNotesAreReadStopsThem) {
    const std::filesystem::path collection = dir.path() / "collection.anki2";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(collection.c_str(), &db), SQLITE_OK);
    // The recursive query counts i from 1 to 400000 and makes a note of each number, with char(31)
    // between the two fields. The words repeat after 1000 numbers: i = 1001 gives "word1" again,
    // with the meaning "n. 意思 1001".
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE notes (id INTEGER PRIMARY KEY, mid INTEGER NOT NULL DEFAULT 1,"
                           " flds TEXT NOT NULL);"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                           " WHERE i < 400000) INSERT INTO notes (flds) SELECT"
                           " '<b>word' || (i % 1000) || '</b>' || char(31) || 'n. 意思 ' || i"
                           " FROM n;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closed before packing, so that the file on disk is complete when libzip reads it.
    sqlite3_close(db);
    const std::filesystem::path package = dir.path() / "many.apkg";
    int error = 0;
    zip_t* archive = zip_open(package.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    // Stored as it is: packed, so many alike notes would look like a zip bomb.
    ASSERT_GE(zip_file_add(archive, "collection.anki2",
                           zip_source_file(archive, collection.c_str(), 0, -1), 0),
              0);
    ASSERT_EQ(zip_set_file_compression(archive, 0, ZIP_CM_STORE, 0), 0);
    // libzip reads the source file here and not when the entry is added, so collection.anki2 has
    // to stay in place until the archive is closed.
    ASSERT_EQ(zip_close(archive), 0);

    auto dialog = std::make_unique<CImportDialog>(package, Lib(), meanings, boxes);
    QSignalSpy ended(dialog.get(), &CImportDialog::ReadingEnded);
    dialog->show();
    dialog->Start();
    // The collection is unpacked when the bar is full; the notes are read after.
    auto* bar = dialog->findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    // qWaitFor runs the event loop between its checks, which is what lets the bar advance at all.
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->value() == bar->maximum(); }, 20000));
    dialog->reject();
    EXPECT_TRUE(ended.wait(10000));
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // Rejected alone would fit a failed import as well; the outcome tells a cancel from an error,
    // whose text is printed if the check fails.
    EXPECT_EQ(dialog->Import().outcome, WordListImport::Outcome::Cancelled)
        << dialog->Import().error;
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(std::filesystem::is_empty(Lib()));
}

// The page's playback, for tests of what the page does without playing.
class NoPlayback : public IPlaybackControl {
public:
    // The options are bound to a path the caller picks; the tests give one inside their temporary
    // folder.
    explicit NoPlayback(const std::filesystem::path& settings) : options(settings) {}
    COptions& GetOptions() override { return options; }
    void SetNotifyWindow(IPlaybackWindow*) override {}
    // The calls answer with success, and LoadError() with 0, so the page never gets a playback
    // error to deal with.
    bool Play() override { return true; }
    int LoadError() const override { return 0; }
    void Pause() override {}
    void Resume() override {}
    void Stop() override {}
    bool SeekTo(std::uint32_t) override { return true; }
    COptions options;
};

// The page runs the import and selects the library it made; 导出到 Anki writes the notes.
TEST_F(Importing, ThePageSelectsTheImportedLibraryAndExportsForAnki) {
    NoPlayback playback(dir.path() / "settings.reg");
    const std::filesystem::path previous = std::filesystem::current_path();
    // The page is given no library folder, so the process moves to where Lib stands. The working
    // directory belongs to the whole process and is put back at the end, after the inner block has
    // destroyed the page.
    std::filesystem::current_path(dir.path());
    {
        // A second library beside the new one, so that finding new.lib selected means that the
        // page chose it and did not just have a single row.
        TempDir::WriteTo(Lib() / "a.lib", "[W]a\r\n");
        CWordLibraryDialog page(playback, boxes);
        page.show();
        const std::filesystem::path file = TempDir::WriteTo(dir.path() / "new.txt", "cat 猫\n");
        page.SetImportFileChooser([&file](QWidget*) { return QString::fromStdString(file); });
        // Takes the place of the runner that would show the dialog to the learner: it reads and
        // saves without anyone clicking and returns the saved file's name, from which the page
        // finds the row to select.
        page.SetImportRunner([this](QWidget*, const QString& chosen) {
            auto dialog = Read(chosen.toStdString());
            Save(*dialog);
            return dialog->SavedFileName();
        });
        page.OnImport();
        ASSERT_EQ(page.Model().rowCount(), 2);
        const auto* list = page.findChild<QAbstractItemView*>(QStringLiteral("m_list"));
        EXPECT_EQ(page.Model().Row(list->currentIndex().row()).name, "new.lib");

        const std::filesystem::path notes = dir.path() / "notes.txt";
        page.SetAnkiFileChooser(
            [&notes](QWidget*, const QString&) { return QString::fromStdString(notes); });
        page.OnExportToAnki(list->currentIndex().row());
        EXPECT_TRUE(QTest::qWaitFor([&page] { return !page.IsExportingToAnki(); }, 10000));
        QTest::qWait(50);  // the finished signal's message
        // The tag is the library's name without ".lib". cat has no transcription, hence the two
        // tabs in a row between its meaning and its tag.
        EXPECT_EQ(ReadAll(notes),
                  "#separator:tab\n#html:false\n#columns:English\tChinese\tTranscription\tTags\n"
                  "#tags column:4\ncat\t猫\t\tnew\n");
        // "猫" alone in GBK would be valid UTF-8 ("è"): such a library is written as UTF-8.
        EXPECT_EQ(ReadAll(Lib() / "new.lib"), "\xEF\xBB\xBF[W]cat[M]猫\r\n");
        ASSERT_FALSE(boxes.shown.empty());
        EXPECT_TRUE(boxes.shown.back().text.startsWith(QString::fromUtf8("已导出 1 个单词")))
            << boxes.shown.back().text.toStdString();
    }
    std::filesystem::current_path(previous);
}

// Ctrl+I imports wherever the focus is in the window while the page shows: on the tab bar too,
// where it sits after start.
TEST_F(Importing, CtrlIWorksFromTheTabBar) {
    NoPlayback playback(dir.path() / "settings.reg");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    {
        QTabWidget window;
        // addTab() hands the page to the tab widget, which deletes it at the end of the block, so
        // there is no delete here.
        auto* page = new CWordLibraryDialog(playback, boxes);
        window.addTab(page, QStringLiteral("词库"));
        window.addTab(new QWidget, QStringLiteral("other"));
        int asked = 0;
        // An empty path stands for a chooser closed without a choice: the import goes no further,
        // and the count shows how often it was asked for.
        page->SetImportFileChooser([&asked](QWidget*) {
            ++asked;
            return QString();
        });
        window.show();
        window.activateWindow();
        // Qt delivers shortcuts in the active window, so the key must not be sent before the
        // activation has come through.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        window.tabBar()->setFocus();
        QTest::keyClick(window.tabBar(), Qt::Key_I, Qt::ControlModifier);
        EXPECT_EQ(asked, 1);
    }
    std::filesystem::current_path(previous);
}

// Typing words only makes a library: each word is offered the graded lists' meaning, which a
// meaning typed by the learner is never replaced by.
TEST_F(Importing, TheEditorOffersTheGradedMeaning) {
    CAddLibDialog editor(boxes);
    editor.SetGradedMeanings(meanings);
    editor.show();
    auto* word = editor.findChild<QLineEdit*>(QStringLiteral("m_word"));
    auto* meaning = editor.findChild<QLineEdit*>(QStringLiteral("m_meaning"));
    word->setText(QStringLiteral("Apple"));
    // The word is typed before the lists are ready, so the offer has to arrive late, without
    // another key press. "Apple" takes the meaning listed for "apple".
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.MeaningsReady(); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !meaning->text().isEmpty(); }, 2000));
    EXPECT_EQ(meaning->text(), QString::fromUtf8("n. 苹果"));
    editor.OnAdd();
    word->setText(QStringLiteral("zyzzyva"));
    EXPECT_EQ(meaning->text(), QString());  // the offer goes with its word
    // Typed as an input method delivers it.
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("虫"));
    // setText() would not pass for typing, as it emits no textEdited; a key event goes the way of
    // real input.
    QApplication::sendEvent(meaning, &typed);
    word->setText(QStringLiteral("apple"));
    // "apple" has a meaning in the list, yet the field is not empty but typed by the learner, so
    // no offer replaces it.
    EXPECT_EQ(meaning->text(), QString::fromUtf8("虫"));
    editor.OnAdd();
    const std::vector<EditorRow> rows = editor.Rows();
    ASSERT_EQ(rows.size(), 2u);
    // The newest row comes first: Apple was added first and is now row 1, and the row with the
    // typed meaning is row 0.
    EXPECT_EQ(rows[1].meaning, "n. 苹果");
    EXPECT_EQ(rows[0].meaning, "虫");
}

}  // namespace
}  // namespace verbamatic
