#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "AtomicFile.h"
#include "FillingDisk.h"
#include "GbkCodec.h"
#include "LearnerRecord.h"
#include "LocalDays.h"
#include "LocalTime.h"
#include "MarkedLibraries.h"
#include "WordParser.h"
#include "TempDir.h"
#include "WordKey.h"

namespace verbamatic {
namespace {

using test::ReadAll;
using test::TempDir;

TEST(WordKey, TrimmedAndAsciiWithoutCase) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"abandon", "abandon"},
        {"  Abandon \t", "abandon"},
        {"Look After", "look after"},
        {"", ""},
        {"   ", ""},
        // GBK: the second byte of 板 (B0 E5) is no letter, that of 丂 (81 40) neither, and that of
        // a character ending in 0x41 ('A') must stay as it is.
        {"\x81\x41X", "\x81\x41x"},
    };
    for (const auto& [word, key] : cases) {
        EXPECT_EQ(WordKey(word), key) << word;
    }
}

class LearnerRecord : public ::testing::Test {
protected:
    std::filesystem::path File() const { return dir.path() / "Verbamatic" / "record.sqlite"; }
    std::unique_ptr<CLearnerRecord> OpenRecord() {
        std::string problem;
        auto record = CLearnerRecord::Open(File(), &problem);
        EXPECT_TRUE(record) << problem;
        return record;
    }
    static MarkedWord Word(const char* word, WordMark mark, const char* meaning = "m") {
        return {word, "", meaning, mark, 0};
    }
    TempDir dir;
};

// What goes in comes back, after the record is closed and opened again.
TEST_F(LearnerRecord, RoundTrip) {
    {
        auto record = OpenRecord();
        ASSERT_TRUE(record);
        EXPECT_FALSE(record->Position("四级.lib"));
        EXPECT_TRUE(record->SavePosition("四级.lib", {2159, 7497}, 100));
        EXPECT_TRUE(record->SavePosition("四级.lib", {2163, 7497}, 101));
        EXPECT_TRUE(record->SavePosition("初中.lib", {1, 3067}, 102));
        EXPECT_TRUE(record->SetMark({"Abandon", "2'b", "vt. \xB7\xC5", WordMark::New, 0}, 200));
        EXPECT_TRUE(record->SetMark(Word("apple", WordMark::Known), 201));
        EXPECT_TRUE(record->SetMark(Word("run", WordMark::New), 202));
        EXPECT_TRUE(record->SetMark(Word("go", WordMark::New), 203));
        EXPECT_TRUE(record->SetMark(Word("GO", WordMark::Known), 204)) << "same word: a new mark";
        EXPECT_TRUE(record->ClearMark("run"));
        EXPECT_TRUE(record->RecordHeard("apple", "四级.lib", 1000, 4000));
        EXPECT_TRUE(record->RecordHeard("go", "四级.lib", 1999, 3000));
        EXPECT_TRUE(record->RecordHeard("run", "四级.lib", 2000, 5000));
    }
    auto record = OpenRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Position("四级.lib"), (LibraryPosition{2163, 7497}));
    EXPECT_EQ(record->Position("初中.lib"), (LibraryPosition{1, 3067}));
    EXPECT_EQ(record->MarkOf(" abandon"), WordMark::New);
    EXPECT_EQ(record->MarkOf("run"), WordMark::None);
    EXPECT_EQ(record->MarkOf("Go"), WordMark::Known);
    const auto fresh = record->WordsMarked(WordMark::New);
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0], (MarkedWord{"Abandon", "2'b", "vt. \xB7\xC5", WordMark::New, 200}));
    const auto known = record->WordsMarked(WordMark::Known);
    ASSERT_EQ(known.size(), 2u);
    EXPECT_EQ(known[0].word, "GO") << "the last marked first, as it was shown then";
    EXPECT_EQ(known[1].word, "apple");
    EXPECT_EQ(record->CountMarked(WordMark::Known), 2);
    EXPECT_EQ(record->HeardBetween(1000, 2000), (CLearnerRecord::Listening{2, 7000}));
    EXPECT_EQ(record->HeardBetween(0, 3000), (CLearnerRecord::Listening{3, 12000}));
    EXPECT_EQ(record->HeardBetween(3000, 4000), (CLearnerRecord::Listening{}));
}

// The rooms the record hands out work on its one file, through its one queue: changes kept
// back in different rooms are written in the order they were made.
TEST_F(LearnerRecord, ItsRoomsShareOneFileAndOneQueue) {
    auto record = OpenRecord();
    ASSERT_TRUE(record);
    record->WaitForCheck();
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(record->MarkTable().SetMark(Word("word", WordMark::New), 100), WriteOutcome::Kept);
    // Reviewed after it was marked new: no longer due at once. The other way round it would be.
    const ReviewEntry review{"word", "", "m", 200, Grade::Good, std::nullopt, {3.0, 5.0}, 3, 10};
    EXPECT_EQ(record->ReviewTable().SaveReview(review), WriteOutcome::Kept);
    EXPECT_EQ(record->PositionTable().SavePosition("四级.lib", {7, 10}, 200), WriteOutcome::Kept);
    EXPECT_TRUE(record->RecordFile().HasPending());
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_TRUE(record->RecordFile().WritePending());
    EXPECT_FALSE(record->HasPending());
    EXPECT_EQ(record->MarkOf("word"), WordMark::New);
    const auto scheduled = record->ScheduleTable().Scheduled("word");
    ASSERT_TRUE(scheduled);
    EXPECT_FALSE(scheduled->markedSinceReview);
    EXPECT_EQ(scheduled->dueDayNumber, 10);
    EXPECT_EQ(record->CountReviewsOf("word"), 1);
    EXPECT_EQ(record->Position("四级.lib"), (LibraryPosition{7, 10}));
}

// Another process holding the record past the busy timeout: the trainer does not wait for it,
// reads nothing from it meanwhile, keeps the session's changes, and writes them once it is free.
TEST_F(LearnerRecord, ARecordHeldElsewhereIsNotWaitedForLong) {
    {
        auto record = OpenRecord();
        ASSERT_TRUE(record->SetMark(Word("earlier", WordMark::Known), 1));
    }
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    std::string problem;
    auto record = CLearnerRecord::Open(File(), &problem);
    ASSERT_TRUE(record) << problem;
    EXPECT_FALSE(record->Opened());
    const std::string told = record->TakeNews();
    EXPECT_NE(told.find("另一个程序"), std::string::npos) << told;
    EXPECT_EQ(record->MarkOf("earlier"), WordMark::None) << "nothing read while it is held";
    EXPECT_EQ(record->SetMark(Word("meanwhile", WordMark::New), 2), WriteOutcome::Kept);
    EXPECT_FALSE(record->WritePending()) << "still held";
    EXPECT_EQ(record->TakeNews(), "") << "told once";
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // Taken up at the next try; what was kept waits for the check of its pages, then goes in.
    record->WritePending();
    EXPECT_TRUE(record->Opened());
    record->WaitForCheck();
    EXPECT_TRUE(record->WritePending());
    EXPECT_EQ(record->MarkOf("earlier"), WordMark::Known);
    EXPECT_EQ(record->MarkOf("meanwhile"), WordMark::New);
}

// The record as a kill in the middle of a checkpoint (or a disk that filled during one) leaves
// it: its log holds most pages, and the main file has only the first page copied back, whose
// header counts pages the file does not have yet. SQLite reads it whole from the log.
void LeaveWalOfAKilledCheckpoint(const std::filesystem::path& file) {
    CLearnerRecord::Open(file).reset();
    const std::filesystem::path wal = file.string() + "-wal";
    const std::filesystem::path kept = file.string() + ".kept";
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &database), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(database,
                           "PRAGMA wal_autocheckpoint=0; BEGIN;"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < 2000) INSERT INTO word_mark SELECT 'w' || i, 'w' || i, '', "
                           "'a meaning long enough to fill some pages', 2, i FROM n; COMMIT;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Copied while open, as a kill leaves them.
    std::filesystem::copy_file(file, kept, std::filesystem::copy_options::overwrite_existing);
    const std::string log = ReadAll(wal);
    sqlite3_close(database);
    std::filesystem::rename(kept, file);
    TempDir::WriteTo(wal, log);
    std::filesystem::remove(file.string() + "-shm");
    const auto big32 = [&](std::size_t at) {
        const auto byte = [&](std::size_t i) { return std::uint32_t{static_cast<unsigned char>(log[at + i])}; };
        return (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
    };
    const std::size_t pageSize = big32(8);
    std::string firstPage;
    for (std::size_t frame = 32; frame + 24 + pageSize <= log.size(); frame += 24 + pageSize) {
        if (big32(frame) == 1) {
            firstPage = log.substr(frame + 24, pageSize);
        }
    }
    ASSERT_FALSE(firstPage.empty());
    std::string main = ReadAll(file);
    ASSERT_LT(main.size(), 20 * pageSize) << "the pages are still in the log";
    main.replace(0, pageSize, firstPage);
    TempDir::WriteTo(file, main);
}

// A page of the record overwritten, as a bad disk or a stray program leaves it; the header and
// the schema stay whole. Page 0: one in the middle.
void OverwriteAPage(const std::filesystem::path& file, std::size_t page = 0) {
    std::string bytes = ReadAll(file);
    const std::size_t pageSize = 4096;
    ASSERT_GT(bytes.size(), 20 * pageSize);
    const std::size_t at = page == 0 ? bytes.size() / pageSize / 2 * pageSize : (page - 1) * pageSize;
    bytes.replace(at, pageSize, std::string(pageSize, '\xA5'));
    TempDir::WriteTo(file, bytes);
}

// Where `table` starts in the record.
std::int64_t RootPage(const std::filesystem::path& file, const char* table) {
    sqlite3* database = nullptr;
    std::int64_t page = 0;
    sqlite3_open(file.c_str(), &database);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(database, "SELECT rootpage FROM sqlite_master WHERE name = ?1", -1, &query,
                       nullptr);
    sqlite3_bind_text(query, 1, table, -1, SQLITE_STATIC);
    if (sqlite3_step(query) == SQLITE_ROW) {
        page = sqlite3_column_int64(query, 0);
    }
    sqlite3_finalize(query);
    sqlite3_close(database);
    return page;
}

// How many rows `table` has, as another program reading the record sees it.
std::int64_t RowsSeenElsewhere(const std::filesystem::path& file, const char* table) {
    sqlite3* database = nullptr;
    std::int64_t rows = -1;
    if (sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* count = nullptr;
        const std::string sql = std::string("SELECT count(*) FROM ") + table;
        if (sqlite3_prepare_v2(database, sql.c_str(), -1, &count, nullptr) == SQLITE_OK &&
            sqlite3_step(count) == SQLITE_ROW) {
            rows = sqlite3_column_int64(count, 0);
        }
        sqlite3_finalize(count);
    }
    sqlite3_close(database);
    return rows;
}

// Another program opening the record while the trainer holds it (sqlite3, an export) must not
// take the trainer's log away: the trainer's later marks are seen by others and outlive a kill.
TEST_F(LearnerRecord, ASecondReaderNeitherHidesNorLosesMarks) {
    OpenRecord().reset();  // the record of an earlier start
    int toChild[2];
    int toParent[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(toParent), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto record = CLearnerRecord::Open(File());
        char go = 0;
        if (!record || ::write(toParent[1], "o", 1) != 1 || ::read(toChild[0], &go, 1) != 1) {
            ::_exit(1);
        }
        record->WaitForCheck();  // a change made before it answers is held until it does
        const bool marked = static_cast<bool>(record->SetMark(Word("kept", WordMark::Known), 1));
        if (::write(toParent[1], marked ? "m" : "f", 1) != 1) {
            ::_exit(1);
        }
        ::pause();
        ::_exit(0);
    }
    char said = 0;
    ASSERT_EQ(::read(toParent[0], &said, 1), 1);
    ASSERT_EQ(said, 'o');
    {
        // Another program, read and write, as the sqlite3 shell opens it.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other, "SELECT count(*) FROM word_mark", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(other);
    }
    ASSERT_EQ(::write(toChild[1], "g", 1), 1);
    ASSERT_EQ(::read(toParent[0], &said, 1), 1);
    EXPECT_EQ(said, 'm');
    EXPECT_EQ(RowsSeenElsewhere(File(), "word_mark"), 1) << "the mark is seen by others";
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    for (const int end : {toChild[0], toChild[1], toParent[0], toParent[1]}) {
        ::close(end);
    }
    auto record = OpenRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->MarkOf("kept"), WordMark::Known) << "the mark outlived the kill";
}

// Damage found by any statement, the check's verdict aside, is said once and nothing more is
// written to that file.
TEST_F(LearnerRecord, DamageFoundByAnyStatementStopsWrites) {
    OpenRecord().reset();
    {
        sqlite3* database = nullptr;
        ASSERT_EQ(sqlite3_open(File().c_str(), &database), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(database,
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                               "WHERE i < 3000) INSERT INTO word_mark SELECT 'w' || i, 'w' || i, "
                               "'', 'a meaning long enough to fill some pages', 2, i FROM n",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(database);
    }
    auto record = OpenRecord();
    ASSERT_TRUE(record);
    record->WaitForCheck();
    ASSERT_EQ(record->Checked(), CLearnerRecord::Check::Whole);
    // Under the open record, its words not read yet: the root of the marks' table.
    OverwriteAPage(File(), static_cast<std::size_t>(RootPage(File(), "word_mark")));
    record->WordsMarked(WordMark::New);  // a read finds it
    const std::string told = record->TakeNews();
    EXPECT_NE(told.find("已损坏"), std::string::npos) << told;
    const auto before = ReadAll(File());
    EXPECT_EQ(record->SetMark(Word("more", WordMark::Known), 1), WriteOutcome::Refused);
    EXPECT_EQ(record->RecordHeard("more", "lib", 1, 1), WriteOutcome::Refused);
    EXPECT_EQ(record->TakeNews(), "") << "said once";
    record.reset();
    EXPECT_EQ(ReadAll(File()), before);
}

// Undo in one trainer restores the earlier mark only while the mark is still its own: another
// trainer's later mark of the same word stays.
TEST_F(LearnerRecord, UndoLeavesAnotherTrainersLaterMark) {
    auto first = OpenRecord();
    auto second = OpenRecord();
    ASSERT_TRUE(first && second);
    second->WaitForCheck();  // its changes wait for the check of the record it found
    const MarkedWord earlier{"word", "", "m", WordMark::Known, 1};
    ASSERT_TRUE(first->SetMark(earlier, 1));
    const MarkedWord mine{"word", "", "m", WordMark::New, 2};
    ASSERT_TRUE(first->SetMark(mine, 2));
    ASSERT_TRUE(second->SetMark({"word", "", "m", WordMark::Known, 3}, 3));
    EXPECT_TRUE(first->UndoMark(mine, earlier));
    EXPECT_EQ(first->Marked("word")->markedAt, 3) << "the other trainer's mark stays";

    const MarkedWord again{"other", "", "m", WordMark::New, 4};
    ASSERT_TRUE(first->SetMark(again, 4));
    EXPECT_TRUE(first->UndoMark(again, std::nullopt));
    EXPECT_EQ(second->MarkOf("other"), WordMark::None) << "its own mark is undone";
    ASSERT_TRUE(first->SetMark(mine, 5));
    EXPECT_TRUE(first->UndoMark({"word", "", "m", WordMark::New, 5}, earlier));
    EXPECT_EQ(second->Marked("word"), earlier);

    // Both trainers mark the same word alike within the same second: the mark undone is one's
    // own row, and the other's stays.
    const struct {
        const char* name;
        bool clearedBetween;  // the other trainer unmarks the word before marking it again
    } cases[] = {{"marked by each", false}, {"unmarked and marked again by the other", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MarkedWord same{c.name, "", "m", WordMark::New, 10};
        ASSERT_TRUE(first->SetMark(same, 10));
        if (c.clearedBetween) {
            ASSERT_TRUE(second->ClearMark(c.name));
        }
        ASSERT_TRUE(second->SetMark(same, 10));
        EXPECT_TRUE(first->UndoMark(same, std::nullopt));
        EXPECT_EQ(second->Marked(c.name), same) << "the other trainer's mark stays";
        EXPECT_TRUE(second->UndoMark(same, std::nullopt));
        EXPECT_EQ(first->MarkOf(c.name), WordMark::None) << "and is undone by its own trainer";
    }
}

// The tools that only read the record never make one, never change one, and see the trainer's.
TEST_F(LearnerRecord, ReadersNeitherCreateNorChange) {
    std::string problem = "x";
    EXPECT_FALSE(CLearnerRecord::OpenForReading(File(), &problem));
    EXPECT_EQ(problem, "") << "no record yet is no problem";
    EXPECT_FALSE(std::filesystem::exists(File().parent_path()));
    auto record = OpenRecord();
    ASSERT_TRUE(record->SetMark(Word("known", WordMark::Known), 1));
    auto reader = CLearnerRecord::OpenForReading(File(), &problem);
    ASSERT_TRUE(reader) << problem;
    EXPECT_EQ(reader->KnownWordKeys(), std::vector<std::string>{"known"});
    EXPECT_FALSE(reader->SetMark(Word("other", WordMark::Known), 2));
    reader.reset();
    EXPECT_EQ(record->MarkOf("other"), WordMark::None);
}

// The log is kept small, for small disks: a long session's changes do not pile up in it.
TEST_F(LearnerRecord, TheLogStaysSmall) {
    auto record = OpenRecord();
    ASSERT_TRUE(record);
    for (int i = 0; i < 400; ++i) {
        ASSERT_TRUE(record->SetMark(Word(("word" + std::to_string(i)).c_str(), WordMark::New,
                                         "a meaning long enough to fill some pages"),
                                    i));
    }
    EXPECT_LE(std::filesystem::file_size(File().string() + "-wal"), 512u * 1024u);
}

// A trainer killed in the middle of writing leaves a record that opens whole.
TEST_F(LearnerRecord, KilledWhileWritingTheRecordStaysWhole) {
    OpenRecord().reset();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto record = CLearnerRecord::Open(File());
        for (std::int64_t i = 0; record; ++i) {
            record->SetMark(Word(("w" + std::to_string(i)).c_str(), WordMark::New), i);
            record->RecordHeard("w", "lib", i, 10);
        }
        ::_exit(1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    auto record = OpenRecord();
    ASSERT_TRUE(record);
    EXPECT_GT(record->CountMarked(WordMark::New), 0);
    record.reset();
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &database), SQLITE_OK);
    sqlite3_stmt* check = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(database, "PRAGMA integrity_check", -1, &check, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
    sqlite3_close(database);
}

// The two written libraries read back through the parser as they were shown, the last marked
// first, characters beyond GBK included; a transcription comes back in the same letters.
TEST_F(LearnerRecord, MarkedLibrariesReadBackAsShown) {
    auto record = OpenRecord();
    ASSERT_TRUE(record);
    const std::string rare = *Utf8ToGb18030("笑脸 😀 𠀀");
    const std::string phonetic = CWordParser::ConvertPhonetic("2'b15nd2n");
    ASSERT_TRUE(record->SetMark({"abandon", phonetic, *Utf8ToGbk("vt. 放弃"), WordMark::New, 0}, 1));
    ASSERT_TRUE(record->SetMark({"smile", "", rare, WordMark::New, 0}, 2));
    ASSERT_TRUE(record->SetMark({"apple", "", *Utf8ToGbk("n. 苹果"), WordMark::Known, 0}, 3));
    ASSERT_TRUE(record->SetMark({"bad[x", "", "line\r\nbreak", WordMark::Known, 0}, 4));
    const auto lib = dir.path() / "Lib";
    std::filesystem::create_directory(lib);
    ASSERT_TRUE(WriteMarkedLibraries(*record, lib));

    CWordParser parser;
    ASSERT_TRUE(parser.Load((lib / kNewWordsLibrary).string()));
    ASSERT_EQ(parser.GetCount(), 2u);
    auto item = parser.Next();
    EXPECT_EQ(item->word, "smile");
    EXPECT_EQ(GbkToUtf8(item->meaning), "笑脸 😀 𠀀");
    item = parser.Next();
    EXPECT_EQ(item->word, "abandon");
    EXPECT_EQ(item->phonetic, phonetic);
    EXPECT_EQ(GbkToUtf8(item->meaning), "vt. 放弃");

    ASSERT_TRUE(parser.Load((lib / kKnownWordsLibrary).string()));
    ASSERT_EQ(parser.GetCount(), 2u);
    item = parser.Next();
    EXPECT_EQ(item->word, "bad x") << "a bracket would end the field";
    EXPECT_EQ(item->meaning, "line  break");
    EXPECT_EQ(parser.Next()->word, "apple");

    // A library deleted by the user comes back with the next write; the record is the truth.
    std::filesystem::remove(lib / kNewWordsLibrary);
    ASSERT_TRUE(record->ClearMark("smile"));
    ASSERT_TRUE(WriteMarkedLibraries(*record, lib));
    ASSERT_TRUE(parser.Load((lib / kNewWordsLibrary).string()));
    EXPECT_EQ(parser.GetCount(), 1u);
    EXPECT_FALSE(WriteMarkedLibraries(*record, dir.path() / "no Lib"));

    // A kill between a mark and the libraries' rewrite leaves them behind: seen at the next start.
    EXPECT_TRUE(MarkedLibrariesMatch(*record, lib));
    ASSERT_TRUE(record->SetMark({"late", "", "m", WordMark::Known, 0}, 5));
    EXPECT_FALSE(MarkedLibrariesMatch(*record, lib));
    ASSERT_TRUE(WriteMarkedLibraries(*record, lib));
    EXPECT_TRUE(MarkedLibrariesMatch(*record, lib));
    // As many words, but not the same ones: a word marked and another unmarked before the kill.
    ASSERT_TRUE(record->SetMark({"newer", "", "m", WordMark::Known, 0}, 6));
    ASSERT_TRUE(record->ClearMark("late"));
    EXPECT_FALSE(MarkedLibrariesMatch(*record, lib));
    ASSERT_TRUE(WriteMarkedLibraries(*record, lib));
    EXPECT_TRUE(MarkedLibrariesMatch(*record, lib));
    std::filesystem::remove(lib / kKnownWordsLibrary);
    EXPECT_FALSE(MarkedLibrariesMatch(*record, lib)) << "a library deleted by the user";
    // Nothing marked yet: no libraries are missed (the first start writes none).
    const auto empty = CLearnerRecord::Open(dir.path() / "other.sqlite");
    ASSERT_TRUE(empty);
    std::filesystem::create_directories(dir.path() / "empty Lib");
    EXPECT_TRUE(MarkedLibrariesMatch(*empty, dir.path() / "empty Lib"));
    // An empty library an earlier version left behind is written away.
    std::ofstream(dir.path() / "empty Lib" / kKnownWordsLibrary).flush();
    EXPECT_FALSE(MarkedLibrariesMatch(*empty, dir.path() / "empty Lib"));
    ASSERT_TRUE(WriteMarkedLibraries(*empty, dir.path() / "empty Lib"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "empty Lib" / kKnownWordsLibrary));
}

// A marked library exists only while it holds words: the first mark of one kind makes no empty
// library of the other, and the last word leaving takes its library with it.
TEST_F(LearnerRecord, MarkedLibrariesOnlyWhileTheyHoldWords) {
    auto record = OpenRecord();
    ASSERT_TRUE(record);
    const auto lib = dir.path() / "Lib";
    std::filesystem::create_directory(lib);
    const auto listed = [&] {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(lib)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    };
    using Names = std::set<std::string>;
    ASSERT_TRUE(WriteMarkedLibraries(*record, lib));
    EXPECT_EQ(listed(), Names{});
    EXPECT_TRUE(MarkedLibrariesMatch(*record, lib));

    ASSERT_TRUE(record->SetMark({"apple", "", "n. apple", WordMark::Known, 0}, 1));
    ASSERT_TRUE(WriteMarkedLibraries(*record, lib));
    EXPECT_EQ(listed(), Names{kKnownWordsLibrary});

    ASSERT_TRUE(record->SetMark({"abandon", "", "vt. give up", WordMark::New, 0}, 2));
    ASSERT_TRUE(WriteMarkedLibraries(*record, lib));
    EXPECT_EQ(listed(), (Names{kKnownWordsLibrary, kNewWordsLibrary}));

    ASSERT_TRUE(record->ClearMark("apple"));
    ASSERT_TRUE(WriteMarkedLibraries(*record, lib));
    EXPECT_EQ(listed(), Names{kNewWordsLibrary});
    EXPECT_TRUE(MarkedLibrariesMatch(*record, lib));

    // An empty one left by an older write goes too, and so does one whose words were all
    // unmarked while the program was away.
    ASSERT_TRUE(WriteFileAtomically(lib / kKnownWordsLibrary, ""));
    ASSERT_TRUE(record->ClearMark("abandon"));
    EXPECT_FALSE(MarkedLibrariesMatch(*record, lib));
    ASSERT_TRUE(WriteMarkedLibraries(*record, lib));
    EXPECT_EQ(listed(), Names{});
    EXPECT_TRUE(MarkedLibrariesMatch(*record, lib));
}

// Every file beside the record: what a program may leave next to it.
std::map<std::string, std::string> FilesBeside(const std::filesystem::path& file) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        const std::string bytes = entry.is_regular_file() ? ReadAll(entry.path()) : "(folder)";
        files[entry.path().filename().string()] =
            std::to_string(bytes.size()) + " bytes, hash " +
            std::to_string(std::hash<std::string>{}(bytes));
    }
    return files;
}

// A record as the first trainers left it: no mark, the first schema's tables.
constexpr const char* kFirstSchema = R"sql(
CREATE TABLE library_position (library TEXT PRIMARY KEY, position INTEGER NOT NULL,
  item_count INTEGER NOT NULL, updated INTEGER NOT NULL);
CREATE TABLE word_mark (word_key TEXT PRIMARY KEY, word BLOB NOT NULL, phonetic BLOB NOT NULL,
  meaning BLOB NOT NULL, mark INTEGER NOT NULL, marked_at INTEGER NOT NULL);
CREATE TABLE heard (id INTEGER PRIMARY KEY, word_key TEXT NOT NULL, library TEXT NOT NULL,
  at INTEGER NOT NULL, listened_ms INTEGER NOT NULL);
PRAGMA user_version=1;
)sql";

// The record in the states it was found in by use and abuse, with what the learner is told and
// what becomes of the learner's work. The learner starts the trainer (the record is opened and
// its check has ended), marks a word, hears one and leaves a library's position; then whatever
// held the record back ends, and the trainer leaves.
TEST_F(LearnerRecord, TheRecordInBadStates) {
    static constexpr const char* kLongMeaning =
        "a meaning long enough to fill some pages, as the meanings of the graded lists are; "
        "a meaning long enough to fill some pages, as the meanings of the graded lists are";
    struct BadState {
        const char* name;
        std::function<void()> make;
        // In force while the learner works; gives back what ends it.
        std::function<std::function<void()>()> hold;
        // What the learner is told, once, from Open or afterwards; empty: nothing.
        const char* told;
        bool opens;
        // The learner's mark, heard word and position are in the record at the end.
        bool workKept;
        // The record's files (and those beside it) are as they were, byte for byte.
        bool untouched;
        // The hold is in force before the trainer starts, not only while the learner works.
        bool fromTheStart = false;
        // Once the hold ends, and not before, the learner is told (once) that the record writes
        // again, and the record's own file then holds every change: its log is empty.
        bool recovers = false;
    };
    std::string junk(8192, '\0');
    for (std::size_t i = 0; i < junk.size(); ++i) {
        junk[i] = static_cast<char>((i * 7919 + 13) % 251);
    }
    const auto fillSomePages = [&] {
        OpenRecord().reset();
        sqlite3* database = nullptr;
        sqlite3_open(File().c_str(), &database);
        sqlite3_exec(database,
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
                     " INSERT INTO word_mark SELECT 'w' || i, 'w' || i, '', "
                     "'a meaning long enough to fill some pages', 2, i FROM n",
                     nullptr, nullptr, nullptr);
        sqlite3_close(database);
    };
    const auto nothing = [] { return std::function<void()>([] {}); };
    const auto heldElsewhere = [&] {
        sqlite3* holder = nullptr;
        sqlite3_open(File().c_str(), &holder);
        EXPECT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        return std::function<void()>([holder] {
            sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(holder);
        });
    };
    test::CFillingDisk disk;
    const auto fullDisk = [] {
        test::CFillingDisk::SetFull(true);
        return [] { test::CFillingDisk::SetFull(false); };
    };
    // A disk with so many bytes left: some changes fit, and each checkpoint that cuts the log
    // back makes room for a few more.
    const auto nearlyFullDisk = [](long long room) {
        return [room] {
            test::CFillingDisk::SetRoom(room);
            return std::function<void()>([] { test::CFillingDisk::SetRoom(-1); });
        };
    };
    const auto anotherProgramsDatabase = [&](std::string sql) {
        return [this, sql] {
            sqlite3* database = nullptr;
            sqlite3_open(File().c_str(), &database);
            EXPECT_EQ(sqlite3_exec(database, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(database);
        };
    };
    const std::vector<BadState> states = {
        {"a folder in its place", [&] { std::filesystem::create_directories(File()); }, nothing,
         "是一个文件夹", false, false, true},
        {"random bytes", [&] { TempDir::WriteTo(File(), junk); }, nothing,
         "不是 Verbamatic 的学习记录", false, false, true},
        {"a newer schema",
         [&] {
             OpenRecord().reset();
             sqlite3* database = nullptr;
             sqlite3_open(File().c_str(), &database);
             sqlite3_exec(database, "PRAGMA user_version=99", nullptr, nullptr, nullptr);
             sqlite3_close(database);
         },
         nothing, "更新版本", false, false, true},
        {"a log left by a kill during a checkpoint", [&] { LeaveWalOfAKilledCheckpoint(File()); },
         nothing, "", true, true, false},
        {"a full disk", [&] { OpenRecord().reset(); }, fullDisk, "磁盘已满", true, true, false,
         false, true},
        {"held by another program's BEGIN EXCLUSIVE", [&] { OpenRecord().reset(); }, heldElsewhere,
         "正被另一个程序占用", true, true, false, false, true},
        // The learner's changes fit into the log now and then, while the record itself cannot
        // grow: the disk stays full all along, and is said to be once.
        {"a disk that stays nearly full", [&] { OpenRecord().reset(); }, nearlyFullDisk(24 * 1024),
         "磁盘已满", true, true, false, false, true},
        // Made on a nearly full disk: its pages go into the log first, and into the record as
        // soon as room is made.
        {"a new record on a nearly full disk", [] {}, nearlyFullDisk(80 * 1024), "磁盘已满", true,
         true, false, true, true},
        // At the start already: the record is opened once it can be, and nothing of the session
        // is lost meanwhile.
        {"a full disk at the very first start", [] {}, fullDisk, "磁盘已满", true, true, false,
         true, true},
        {"held by another program's locking_mode=EXCLUSIVE from the start",
         [&] { OpenRecord().reset(); },
         [&] {
             sqlite3* holder = nullptr;
             sqlite3_open(File().c_str(), &holder);
             EXPECT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;",
                                    nullptr, nullptr, nullptr),
                       SQLITE_OK);
             return std::function<void()>([holder] {
                 sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
                 sqlite3_close(holder);
             });
         },
         "正被另一个程序占用", true, true, false, true, true},
        {"read-only (no write permission)",
         [&] {
             OpenRecord().reset();
             std::filesystem::permissions(File(), std::filesystem::perms::owner_read |
                                                      std::filesystem::perms::group_read);
         },
         nothing, "是只读的", true, false, true},
        {"read-only, with a log left and no index beside it",
         [&] {
             LeaveWalOfAKilledCheckpoint(File());
             std::filesystem::permissions(File(), std::filesystem::perms::owner_read |
                                                      std::filesystem::perms::group_read);
         },
         nothing, "是只读的", true, false, true},
        {"read-only, of a version that would need changing",
         [&] {
             OpenRecord().reset();
             sqlite3* database = nullptr;
             sqlite3_open(File().c_str(), &database);
             sqlite3_exec(database, "PRAGMA user_version=2", nullptr, nullptr, nullptr);
             sqlite3_close(database);
             std::filesystem::permissions(File(), std::filesystem::perms::owner_read |
                                                      std::filesystem::perms::group_read);
         },
         nothing, "是只读的", false, false, true},
        {"another program's database, user_version 0",
         anotherProgramsDatabase("CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('x')"),
         nothing, "不是 Verbamatic 的学习记录", false, false, true},
        {"another program's database, user_version 2",
         anotherProgramsDatabase("CREATE TABLE notes (text TEXT); PRAGMA user_version=2"), nothing,
         "不是 Verbamatic 的学习记录", false, false, true},
        {"a record of the first schema", anotherProgramsDatabase(kFirstSchema), nothing, "", true,
         true, false},
        {"another program's database in WAL mode",
         anotherProgramsDatabase("PRAGMA journal_mode=WAL; CREATE TABLE notes (text TEXT);"
                                 "INSERT INTO notes VALUES ('x')"),
         nothing, "不是 Verbamatic 的学习记录", false, false, true},
        {"another program's database holding only views",
         anotherProgramsDatabase("CREATE VIEW numbers AS SELECT 1 AS n"), nothing,
         "不是 Verbamatic 的学习记录", false, false, true},
        {"another program's database with the first schema's table names",
         anotherProgramsDatabase("CREATE TABLE heard (x); CREATE TABLE library_position (x);"
                                 "CREATE TABLE word_mark (x); PRAGMA user_version=1"),
         nothing, "不是 Verbamatic 的学习记录", false, false, true},
        {"a record of the first schema whose upgrade fails (a name it needs is taken)",
         anotherProgramsDatabase(std::string(kFirstSchema) +
                                 "CREATE INDEX review_by_time ON heard (at);"),
         nothing, "无法使用学习记录", false, false, true},
        {"another program's database with the record's tables",
         [&] {
             OpenRecord().reset();
             anotherProgramsDatabase("PRAGMA application_id=1234")();
         },
         nothing, "不是 Verbamatic 的学习记录", false, false, true},
        {"damaged inside (a page overwritten, the header whole)",
         [&] {
             fillSomePages();
             OverwriteAPage(File());
         },
         nothing, "已损坏", true, false, true},
        {"cut short by a copy",
         [&] {
             fillSomePages();
             std::filesystem::resize_file(File(), std::filesystem::file_size(File()) / 2);
         },
         nothing, "已损坏", false, false, true},
    };
    // The learner goes on marking words while the record is held back.
    std::vector<std::string> moreWords;
    for (int i = 0; i < 24; ++i) {
        moreWords.push_back("more" + std::to_string(i));
    }
    for (const BadState& state : states) {
        SCOPED_TRACE(state.name);
        std::error_code noFile;
        std::filesystem::permissions(File(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, noFile);
        std::filesystem::remove_all(dir.path() / "Verbamatic");
        std::filesystem::create_directories(dir.path() / "Verbamatic");
        state.make();
        const auto before = FilesBeside(File());
        std::string told;
        {
            std::function<void()> endHold = [] {};
            if (state.fromTheStart) {
                endHold = state.hold();
            }
            auto record = CLearnerRecord::Open(File(), &told);
            EXPECT_EQ(record != nullptr, state.opens) << told;
            if (record) {
                record->WaitForCheck();
                if (!state.fromTheStart) {
                    endHold = state.hold();
                }
                // Heard words and positions are the learner's work as much as marks are.
                record->RecordHeard("learnt", "四级.lib", 100, 2000);
                told += record->TakeNews();
                record->SavePosition("四级.lib", {7, 10}, 100);
                told += record->TakeNews();
                record->SetMark(Word("learnt", WordMark::Known), 100);
                told += record->TakeNews();
                for (const std::string& word : moreWords) {
                    record->SetMark(Word(word.c_str(), WordMark::New, kLongMeaning), 101);
                    told += record->TakeNews();
                    record->WritePending();  // as the trainer tries again now and then
                    told += record->TakeNews();
                }
                const std::string toldWhileHeld = told;
                endHold();
                // A record opened only now has its pages checked first.
                record->WritePending();
                record->WaitForCheck();
                record->WritePending();
                const std::string toldAfter = record->TakeNews();
                told += toldAfter;
                if (state.recovers) {
                    EXPECT_EQ(toldWhileHeld.find("已恢复写入"), std::string::npos) << toldWhileHeld;
                    EXPECT_NE(toldAfter.find("已恢复写入"), std::string::npos) << toldAfter;
                    std::error_code noLog;
                    EXPECT_EQ(std::filesystem::file_size(File().string() + "-wal", noLog), 0u);
                }
            }
        }
        if (*state.told == '\0') {
            EXPECT_EQ(told, "");
        } else {
            const auto at = told.find(state.told);
            EXPECT_NE(at, std::string::npos) << told;
            EXPECT_EQ(told.find(state.told, at + 1), std::string::npos) << "told once: " << told;
        }
        if (state.untouched) {
            EXPECT_EQ(FilesBeside(File()), before);
        }
        if (state.workKept) {
            auto record = OpenRecord();
            ASSERT_TRUE(record);
            EXPECT_EQ(record->MarkOf("learnt"), WordMark::Known);
            EXPECT_EQ(record->HeardBetween(100, 101).words, 1);
            EXPECT_EQ(record->Position("四级.lib"), (LibraryPosition{7, 10}));
            for (const std::string& word : moreWords) {
                EXPECT_EQ(record->MarkOf(word), WordMark::New) << word;
            }
        }
    }
}

// Runs `steps` as a user whom file permissions bind, as they bind a learner: in a child process
// of an ordinary user's rights where the tests run as root. The folder becomes that user's. True
// when the steps succeed.
bool AsAnOrdinaryUser(const std::filesystem::path& folder, const std::function<bool()>& steps) {
    if (::geteuid() != 0) {
        return steps();
    }
    constexpr uid_t kNobody = 65534;
    if (::chown(folder.c_str(), kNobody, kNobody) != 0) {
        return false;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0) {
            return false;
        }
    }
    const pid_t child = ::fork();
    if (child == 0) {
        const bool done = ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 && steps();
        ::_exit(done ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// A read-only record whose log still holds its last changes is read whole, with nothing made or
// changed beside it; once its permission is back the next start writes, without the learner
// deleting anything by hand, also where an earlier start left an index beside it as read-only
// as the record was then.
TEST_F(LearnerRecord, AReadOnlyRecordWithALogWritesOnceItsPermissionIsBack) {
    const auto readOnly = std::filesystem::perms::owner_read | std::filesystem::perms::group_read;
    const auto readWrite = readOnly | std::filesystem::perms::owner_write;
    const int inTheLog = 2000;  // the marks LeaveWalOfAKilledCheckpoint leaves, most in the log
    LeaveWalOfAKilledCheckpoint(File());
    std::filesystem::permissions(File(), readOnly);
    const auto before = FilesBeside(File());
    ASSERT_EQ(before.count("record.sqlite-shm"), 0u);
    {
        std::string told;
        auto record = CLearnerRecord::Open(File(), &told);
        ASSERT_TRUE(record) << told;
        told += record->TakeNews();
        EXPECT_NE(told.find("是只读的"), std::string::npos) << told;
        EXPECT_EQ(record->CountMarked(WordMark::New), inTheLog) << "read through the log";
        auto reader = CLearnerRecord::OpenForReading(File());
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->CountMarked(WordMark::New), inTheLog);
    }
    EXPECT_EQ(FilesBeside(File()), before) << "nothing made or changed beside the record";

    const struct {
        const char* name;
        bool readOnlyIndexLeft;  // as a read-only start of an earlier version left it
    } cases[] = {{"after a read-only start", false},
                 {"with an earlier version's read-only index beside it", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(File().parent_path());
        LeaveWalOfAKilledCheckpoint(File());
        std::filesystem::permissions(File(), readOnly);
        if (c.readOnlyIndexLeft) {
            sqlite3* earlier = nullptr;
            ASSERT_EQ(sqlite3_open_v2(File().c_str(), &earlier, SQLITE_OPEN_READONLY, nullptr),
                      SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(earlier, "SELECT count(*) FROM word_mark", nullptr, nullptr,
                                   nullptr),
                      SQLITE_OK);
            sqlite3_close(earlier);
            ASSERT_TRUE(std::filesystem::exists(File().string() + "-shm"));
        } else {
            ASSERT_TRUE(CLearnerRecord::Open(File()));
        }
        std::filesystem::permissions(File(), readWrite);
        EXPECT_TRUE(AsAnOrdinaryUser(dir.path(), [&] {
            std::string told;
            auto record = CLearnerRecord::Open(File(), &told);
            if (!record) {
                return false;
            }
            record->WaitForCheck();
            const bool written =
                record->SetMark(Word("again", WordMark::Known), 1) == WriteOutcome::Written;
            return written && record->TakeNews().empty() &&
                   record->CountMarked(WordMark::New) == inTheLog;
        }));
        auto record = OpenRecord();
        ASSERT_TRUE(record);
        EXPECT_EQ(record->MarkOf("again"), WordMark::Known);
        EXPECT_EQ(record->CountMarked(WordMark::New), inTheLog);
    }
}

// A change made while the check of every page is still under way waits for its answer: it goes
// in once the check finds the record whole (also when the record is closed first), and never
// into a record the check finds damaged, which stays as it was, byte for byte.
TEST_F(LearnerRecord, ChangesWaitForTheCheckOfThePages) {
    const struct {
        const char* name;
        bool damaged;
        bool closedAtOnce;  // the trainer ends before the check answers
    } cases[] = {{"whole", false, false},
                 {"whole, closed before the check answers", false, true},
                 {"damaged where the change does not reach", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(File().parent_path());
        OpenRecord().reset();
        {
            // Enough pages that the check takes a while; the changes below touch none of them.
            sqlite3* database = nullptr;
            ASSERT_EQ(sqlite3_open(File().c_str(), &database), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(database,
                                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM "
                                   "n WHERE i < 60000) INSERT INTO heard (word_key, library, at, "
                                   "listened_ms) SELECT 'word number ' || i, "
                                   "'a library with a long name.lib', i, 2000 FROM n",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(database);
        }
        if (c.damaged) {
            OverwriteAPage(File());
        }
        const auto before = FilesBeside(File());
        std::string told;
        {
            auto record = OpenRecord();
            ASSERT_TRUE(record);
            // At once, as a learner marking the first word shown.
            const WriteOutcome marked = record->SetMark(Word("early", WordMark::Known), 1);
            const WriteOutcome placed = record->SavePosition("四级.lib", {3, 10}, 1);
            told += record->TakeNews();
            if (c.damaged) {
                EXPECT_NE(marked, WriteOutcome::Written);
                EXPECT_NE(placed, WriteOutcome::Written);
            }
            if (!c.closedAtOnce) {
                record->WaitForCheck();
                EXPECT_EQ(record->WritePending(), !c.damaged);
                told += record->TakeNews();
                EXPECT_EQ(record->HasPending(), c.damaged) << "kept, never dropped";
                EXPECT_EQ(record->SetMark(Word("later", WordMark::Known), 2),
                          c.damaged ? WriteOutcome::Refused : WriteOutcome::Written);
                told += record->TakeNews();
            }
        }
        if (c.damaged) {
            const auto at = told.find("已损坏");
            EXPECT_NE(at, std::string::npos) << told;
            EXPECT_EQ(told.find("已损坏", at + 1), std::string::npos) << "told once: " << told;
            EXPECT_EQ(FilesBeside(File()), before);
        } else {
            EXPECT_EQ(told, "");
            auto record = OpenRecord();
            ASSERT_TRUE(record);
            EXPECT_EQ(record->MarkOf("early"), WordMark::Known);
            EXPECT_EQ(record->Position("四级.lib"), (LibraryPosition{3, 10}));
        }
    }
}

}  // namespace
}  // namespace verbamatic

namespace verbamatic {
namespace {

// Each local date's figures, kept as reviews and hearings are saved, agree with the rows they
// count: a word's second answer of a date is no review, an answer stamped before the date's
// first (a clock set back) decides whether the date's review was remembered, and a word is new
// on the date of its earliest hearing, even one stamped before a hearing saved earlier. A record
// of the version before the figures gets them from its rows when the trainer upgrades it, and a
// reader sees them before that. Dates counted in one zone are not read as another zone's.
using test::Local;

TEST_F(LearnerRecord, DayFiguresAgreeWithTheRowsTheyCount) {
    const test::InZone shanghai("Asia/Shanghai");
    const std::int64_t first = Local(2026, 12, 14);
    const auto at = [&](int day, int hour, int minute = 0) {
        return Local(2026, 12, 14 + day, hour, minute);
    };
    // In the order they are saved.
    const struct {
        const char* word;
        std::int64_t at;
        Grade grade;
    } answers[] = {
        {"a", at(0, 9), Grade::Good},        {"a", at(0, 10), Grade::Again},
        {"b", at(0, 11), Grade::Again},      {"b", at(0, 8), Grade::Easy},  // clock set back
        {" A", at(1, 6), Grade::Hard},       {"a", at(1, 23, 59), Grade::Good},
    };
    const struct {
        const char* word;
        std::int64_t at;
    } hearings[] = {{"x", at(0, 9)}, {"x", at(1, 9)}, {"y", at(1, 9)},
                    {"y", at(0, 20)},  // clock set back: new on the first date now
                    {"z", at(2, 0)}};
    const std::vector<DaySummary> expected = {{4, 2, 2, 2}, {2, 1, 0, 0}, {0, 0, 0, 1}};
    const auto boundsOf = [](std::int64_t date, int days) {
        std::vector<std::int64_t> bounds;
        for (int i = 0; i <= days; ++i) {
            bounds.push_back(DayNumberStart(date + i));
        }
        return bounds;
    };
    const std::int64_t date = LocalDayNumber(first);
    const std::vector<std::int64_t> bounds = boundsOf(date, 3);

    // The rows written around the record's calls, into a record of the version before.
    const auto writeVersion3 = [&] {
        OpenRecord().reset();
        sqlite3* database = nullptr;
        ASSERT_EQ(sqlite3_open(File().c_str(), &database), SQLITE_OK);
        std::string sql = "DROP TABLE day_summary; DROP INDEX heard_by_word; "
                          "DROP INDEX heard_by_library; DROP INDEX word_mark_by_mark; "
                          "DROP INDEX schedule_by_word; PRAGMA user_version=3;";
        for (const auto& answer : answers) {
            sql += "INSERT INTO review (word_key, at, grade, stability, difficulty, interval_days)"
                   " VALUES ('" + WordKey(answer.word) + "', " + std::to_string(answer.at) +
                   ", " + std::to_string(static_cast<int>(answer.grade)) + ", 5, 5, 1);";
        }
        for (const auto& heard : hearings) {
            sql += "INSERT INTO heard (word_key, library, at, listened_ms) VALUES ('" +
                   std::string(heard.word) + "', '四级.lib', " + std::to_string(heard.at) + ", 1000);";
        }
        ASSERT_EQ(sqlite3_exec(database, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(database);
        sqlite3_close(database);
    };
    const struct {
        const char* name;
        std::function<std::unique_ptr<CLearnerRecord>()> make;
        bool countedWhenSaved;  // false: worked out at each read, in the zone in force then
    } cases[] = {
        {"saved through the record",
         [&] {
             auto record = OpenRecord();
             for (const auto& answer : answers) {
                 EXPECT_TRUE(record->SaveReview(
                     {answer.word, "", "", answer.at, answer.grade, std::nullopt, {5, 5}, 1, 0}));
             }
             for (const auto& heard : hearings) {
                 EXPECT_TRUE(record->RecordHeard(heard.word, "四级.lib", heard.at, 1000));
             }
             return record;
         },
         true},
        {"upgraded from the version before",
         [&] {
             writeVersion3();
             return OpenRecord();
         },
         true},
        {"read from the version before, not upgraded",
         [&] {
             writeVersion3();
             return CLearnerRecord::OpenForReading(File());
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(File().parent_path());
        const auto record = c.make();
        ASSERT_TRUE(record);
        const auto days = record->DaySummaries(bounds);
        ASSERT_TRUE(days);
        EXPECT_EQ(*days, expected);
        const std::vector<DayReviews> reviews = record->ReviewsByDay(bounds);
        ASSERT_EQ(reviews.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(reviews[i], (DayReviews{expected[i].reviews, expected[i].remembered,
                                              expected[i].answers}))
                << i;
        }
        // Some dates, not starting at a date's start, or fewer: no figures of whole dates.
        EXPECT_FALSE(record->DaySummaries({bounds[0] + 3600, bounds[1]}));
        EXPECT_FALSE(record->DaySummaries({bounds[0]}));
        {
            // In Berlin the same dates run seven hours later: the dates as saved are not Berlin's,
            // and the answers are counted again from the rows, as Berlin's dates hold them.
            const test::InZone berlin("Europe/Berlin");
            const std::vector<std::int64_t> berlinBounds = boundsOf(date, 3);
            EXPECT_EQ(record->DaySummaries(berlinBounds).has_value(), !c.countedWhenSaved);
            const std::vector<DayReviews> berlinReviews = record->ReviewsByDay(berlinBounds);
            // 06:00 of the second date in Shanghai is 23:00 of the first in Berlin, after "a"
            // was remembered there.
            EXPECT_EQ(berlinReviews, (std::vector<DayReviews>{{2, 2, 5}, {1, 1, 1}, {0, 0, 0}}));
        }
    }
}

}  // namespace
}  // namespace verbamatic

namespace verbamatic {
namespace {

// Where the clocks go back at midnight to 23:00, the hour read twice is the old date's, in the
// dates' figures as in every other count of a day: a word answered in both is reviewed once.
TEST_F(LearnerRecord, TheHourReadTwiceBeforeMidnightIsTheOldDates) {
    const test::InZone santiago("America/Santiago");
    const std::int64_t evening = test::Local(2026, 4, 4, 23, 30);
    auto record = OpenRecord();
    ASSERT_TRUE(record->SaveReview({"w", "", "", evening, Grade::Good, std::nullopt, {5, 5}, 1, 0}));
    // 23:30 again, an hour later.
    ASSERT_TRUE(
        record->SaveReview({"w", "", "", evening + 3600, Grade::Again, std::nullopt, {5, 5}, 1, 0}));
    const std::int64_t date = LocalDayNumber(evening);
    const std::vector<std::int64_t> bounds{DayNumberStart(date), DayNumberStart(date + 1),
                                           DayNumberStart(date + 2)};
    ASSERT_TRUE(record->DaySummaries(bounds));
    EXPECT_EQ(record->ReviewsByDay(bounds), (std::vector<DayReviews>{{1, 1, 2}, {0, 0, 0}}));
}

}  // namespace
}  // namespace verbamatic
