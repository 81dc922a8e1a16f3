#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "FileSizeLimit.h"
#include "GbkCodec.h"
#include "LearnerRecord.h"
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

// A record that cannot be used is left exactly as it was, and Open says why.
TEST_F(LearnerRecord, RecordsThatCannotBeUsedAreLeftAlone) {
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* says;
    };
    std::string junk(8192, '\0');
    for (std::size_t i = 0; i < junk.size(); ++i) {
        junk[i] = static_cast<char>((i * 7919 + 13) % 251);
    }
    const std::vector<Case> cases = {
        {"a folder in its place",
         [&] { std::filesystem::create_directories(File()); }, "是一个文件夹"},
        {"random bytes", [&] { TempDir::WriteTo(File(), junk); }, "不是 Verbamatic 的学习记录"},
        {"truncated",
         [&] {
             {
                 auto record = OpenRecord();
                 for (int i = 0; i < 3000; ++i) {
                     record->SetMark(Word(("word" + std::to_string(i)).c_str(), WordMark::New,
                                          "a meaning long enough to fill some pages"),
                                     i);
                 }
             }
             std::filesystem::resize_file(File(), std::filesystem::file_size(File()) / 2);
         },
         "已损坏"},
        {"a newer schema",
         [&] {
             OpenRecord().reset();
             sqlite3* database = nullptr;
             sqlite3_open(File().c_str(), &database);
             sqlite3_exec(database, "PRAGMA user_version=99", nullptr, nullptr, nullptr);
             sqlite3_close(database);
         },
         "更新版本"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir.path() / "Verbamatic");
        std::filesystem::create_directories(dir.path() / "Verbamatic");
        c.make();
        const bool isFile = std::filesystem::is_regular_file(File());
        const std::string before = isFile ? ReadAll(File()) : std::string();
        std::string problem;
        EXPECT_FALSE(CLearnerRecord::Open(File(), &problem));
        EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
        if (isFile) {
            EXPECT_EQ(ReadAll(File()), before) << "never overwritten";
        }
    }
}

// Another process holding the record past the busy timeout: no record this time, nothing lost.
TEST_F(LearnerRecord, ARecordHeldElsewhereIsNotWaitedForLong) {
    OpenRecord().reset();
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    std::string problem;
    EXPECT_FALSE(CLearnerRecord::Open(File(), &problem));
    EXPECT_NE(problem.find("另一个程序"), std::string::npos) << problem;
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_TRUE(OpenRecord());
}

// A full disk during a mark: reported, and the record is as it was.
TEST_F(LearnerRecord, AFullDiskLosesOnlyTheChangeThatDidNotFit) {
    auto record = OpenRecord();
    ASSERT_TRUE(record);
    ASSERT_TRUE(record->SetMark(Word("kept", WordMark::New), 1));
    const std::string huge(1 << 20, 'm');
    const bool saved = test::WithFileSizeLimit(
        std::filesystem::file_size(File()) + 4096,
        [&] { return record->SetMark({"lost", "", huge, WordMark::New, 0}, 2); });
    EXPECT_FALSE(saved);
    EXPECT_EQ(record->MarkOf("lost"), WordMark::None);
    EXPECT_EQ(record->MarkOf("kept"), WordMark::New);
    EXPECT_TRUE(record->SetMark(Word("after", WordMark::Known), 3)) << "goes on once there is room";
    record.reset();
    record = OpenRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->CountMarked(WordMark::New), 1);
    EXPECT_EQ(record->CountMarked(WordMark::Known), 1);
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
}

}  // namespace
}  // namespace verbamatic
