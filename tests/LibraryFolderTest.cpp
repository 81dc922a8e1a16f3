#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "FileSizeLimit.h"
#include "GbkCodec.h"
#include "LibraryFolder.h"
#include "LibraryWriter.h"
#include "TempDir.h"
#include "WordParser.h"

namespace verbamatic {
namespace {

using test::ReadAll;
using test::TempDir;

TEST(LibraryFolder, SizeTexts) {
    const std::vector<std::pair<std::uint64_t, const char*>> cases = {
        {0, "0 Bytes"},
        {1023, "1023 Bytes"},
        {1024, "1 KB"},
        {1025, "1.00 KB"},
        {1536, "1.50 KB"},
        {5000, "4.88 KB"},
        {1048575, "1024.00 KB"},
        {1048576, "1 MB"},
        {1572864, "1.50 MB"},
        {1073741824, "1 GB"},
        {1073741825, "1.00 GB"},
        {2147483648, "2 GB"},
        {5ull << 40, "5120 GB"},
    };
    for (const auto& [size, text] : cases) {
        EXPECT_EQ(FormatLibrarySize(size), text) << size;
    }
}

std::vector<std::string> Sorted(std::vector<LibraryRow> rows, int column, bool reverse) {
    std::stable_sort(rows.begin(), rows.end(), [&](const LibraryRow& a, const LibraryRow& b) {
        return CompareLibraryRows(a, b, column, reverse) < 0;
    });
    std::vector<std::string> names;
    for (const auto& row : rows) {
        names.push_back(row.name);
    }
    return names;
}

TEST(LibraryFolder, RowOrder) {
    const std::vector<LibraryRow> rows = {
        {1, "beta.lib", 300}, {2, "Alpha.lib", 100}, {3, "gamma.lib", 200}, {4, "ALPHA.lib", 100}};
    EXPECT_EQ(Sorted(rows, 1, false),
              (std::vector<std::string>{"Alpha.lib", "ALPHA.lib", "beta.lib", "gamma.lib"}));
    EXPECT_EQ(Sorted(rows, 1, true),
              (std::vector<std::string>{"gamma.lib", "beta.lib", "Alpha.lib", "ALPHA.lib"}));
    EXPECT_EQ(Sorted(rows, 2, false),
              (std::vector<std::string>{"Alpha.lib", "ALPHA.lib", "gamma.lib", "beta.lib"}));
    EXPECT_EQ(Sorted(rows, 0, true),
              (std::vector<std::string>{"ALPHA.lib", "gamma.lib", "Alpha.lib", "beta.lib"}));
    for (const auto& a : rows) {
        for (const auto& b : rows) {
            EXPECT_NE(CompareLibraryRows(a, b, 0, false), 0) << "number sort never equal";
        }
        EXPECT_EQ(CompareLibraryRows(a, rows[0], 7, false), 0);
    }
}

// GBK orders the common characters by pinyin: the graded lists come out as a learner reads them.
TEST(LibraryFolder, ChineseNamesInPinyinOrder) {
    const std::vector<LibraryRow> rows = {{1, "高中.lib", 0}, {2, "初中.lib", 0}, {3, "托福.lib", 0},
                                          {4, "四级.lib", 0}, {5, "六级.lib", 0}, {6, "考研.lib", 0},
                                          {7, "SAT.lib", 0}};
    EXPECT_EQ(Sorted(rows, 1, false),
              (std::vector<std::string>{"SAT.lib", "初中.lib", "高中.lib", "考研.lib", "六级.lib",
                                        "四级.lib", "托福.lib"}));
    // A name GBK cannot hold still sorts, and one that is not UTF-8 at all sorts by its bytes.
    EXPECT_EQ(LibraryNameSortKey("😀.lib").size(), 8u);
    EXPECT_EQ(LibraryNameSortKey("\xFF\xFE.lib"), "\xFF\xFE.lib");
}

TEST(LibraryFolder, ListingSkipsDotsAndListsFolders) {
    TempDir dir;
    const auto lib = dir.path() / "Lib";
    std::filesystem::create_directory(lib);
    test::TempDir::WriteTo(lib / "a.lib", std::string(1500, 'x'));
    test::TempDir::WriteTo(lib / "空.lib", "");
    std::filesystem::create_directory(lib / "folder");
    auto rows = ListLibraryFolder(lib);
    ASSERT_EQ(rows.size(), 3u);
    std::vector<std::int32_t> numbers;
    for (const auto& row : rows) {
        numbers.push_back(row.number);
    }
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{1, 2, 3}));
    std::sort(rows.begin(), rows.end(),
              [](const LibraryRow& a, const LibraryRow& b) { return a.name < b.name; });
    EXPECT_EQ(rows[0].name, "a.lib");
    EXPECT_EQ(rows[0].size, 1500u);
    EXPECT_EQ(rows[1].name, "folder");
    EXPECT_EQ(rows[1].size, 0u);
    EXPECT_TRUE(ListLibraryFolder(dir.path() / "missing").empty());
}

TEST(LibraryFolder, DeleteTakesOnlyAPlainNameInsideTheFolder) {
    TempDir dir;
    const auto lib = dir.path() / "Lib";
    std::filesystem::create_directory(lib);
    const auto outside = test::TempDir::WriteTo(dir.path() / "outside.lib", "keep");
    const auto target = test::TempDir::WriteTo(dir.path() / "target.lib", "keep");
    std::filesystem::create_symlink(target, lib / "link.lib");
    std::filesystem::create_directory(lib / "folder");
    test::TempDir::WriteTo(lib / "gone.lib", "x");
    for (const char* name : {"../outside.lib", "", ".", "..", "folder", "a/b", "a\\b"}) {
        EXPECT_FALSE(DeleteLibraryFile(lib, name)) << name;
    }
    EXPECT_TRUE(std::filesystem::exists(outside));
    EXPECT_TRUE(std::filesystem::exists(lib / "folder"));
    EXPECT_TRUE(DeleteLibraryFile(lib, "link.lib"));
    EXPECT_EQ(ReadAll(target), "keep") << "a link goes, not what it points to";
    EXPECT_TRUE(DeleteLibraryFile(lib, "gone.lib"));
    EXPECT_FALSE(std::filesystem::exists(lib / "gone.lib"));
    EXPECT_FALSE(DeleteLibraryFile(lib, "gone.lib")) << "already gone";
}

class LibraryWriter : public ::testing::Test {
protected:
    LibraryWriter() { std::filesystem::create_directory(lib); }
    TempDir dir;
    std::filesystem::path lib = dir.path() / "Lib";
};

TEST_F(LibraryWriter, RowsBecomeLinesTopFirst) {
    ASSERT_EQ(SaveLibraryFile(lib, "words", {{"c", "丙"}, {"b", "乙"}, {"", ""}, {"a[x", "甲"}}),
              SaveLibraryResult::Saved);
    EXPECT_EQ(ReadAll(lib / "words"), "[W]c[M]" + *Utf8ToGbk("丙") + "\r\n[W]b[M]" +
                                          *Utf8ToGbk("乙") + "\r\n[W][M]\r\n[W]a[x[M]" +
                                          *Utf8ToGbk("甲") + "\r\n");
    ASSERT_EQ(SaveLibraryFile(lib, "empty", {}), SaveLibraryResult::Saved);
    EXPECT_EQ(std::filesystem::file_size(lib / "empty"), 0u);
    ASSERT_EQ(SaveLibraryFile(lib, "words", {{"new", "新"}}), SaveLibraryResult::Saved);
    EXPECT_EQ(ReadAll(lib / "words"), "[W]new[M]" + *Utf8ToGbk("新") + "\r\n") << "replaced";
}

// Short GBK libraries whose bytes happen to be valid UTF-8 ("水" is ˮ, "猫" è) read back as what
// was written, whoever writes them: text typed or imported (UTF-8), or text the program holds
// (GBK, as the words marked new or known). GBK that cannot pass for UTF-8 stays GBK.
TEST_F(LibraryWriter, EveryLibraryReadsBackAsWritten) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> items;  // word, meaning (UTF-8)
        bool gbk;  // written as GBK, else as UTF-8 behind the byte-order mark
    };
    const std::vector<Case> cases{
        {{{"water", "水"}}, false},
        {{{"cat", "n. 猫"}}, false},
        {{{"water", "水"}, {"cat", "n. 猫"}}, false},
        {{{"apple", "n. 苹果"}}, true},
        {{{"swing", "v. 摇擺"}}, true},  // 擺's second GBK byte is the code of "["
        {{{"smile", "笑脸 😀"}}, false},  // GBK has no 😀
        {{{"run", ""}}, true},
        {{{"euro", "€ 欧元"}}, true},  // iconv's GBK would write the byte 0x80, no GB18030
    };
    for (const Case& c : cases) {
        for (const ItemText text : {ItemText::Utf8, ItemText::Gbk}) {
            std::vector<LibraryItem> items;
            for (const auto& [word, meaning] : c.items) {
                items.push_back(
                    {word, "", text == ItemText::Utf8 ? meaning : *Utf8ToGb18030(meaning)});
            }
            SCOPED_TRACE(c.items.front().first +
                         (text == ItemText::Utf8 ? " from UTF-8" : " from GBK"));
            const std::string bytes = LibraryItemsText(items, text, BracketInField::Space);
            EXPECT_EQ(bytes.starts_with("\xEF\xBB\xBF"), !c.gbk);
            TempDir::WriteTo(lib / "written", bytes);
            CWordParser parser;
            ASSERT_TRUE(parser.Load((lib / "written").string()));
            ASSERT_EQ(parser.GetCount(), c.items.size());
            for (const auto& [word, meaning] : c.items) {
                const auto entry = parser.Next();
                EXPECT_EQ(entry->word, word);
                EXPECT_EQ(GbkToUtf8(entry->meaning), meaning);
            }
        }
    }
    // The editor's save goes the same way.
    ASSERT_EQ(SaveLibraryFile(lib, "typed", {{"water", "水"}}), SaveLibraryResult::Saved);
    EXPECT_EQ(ReadAll(lib / "typed"), "\xEF\xBB\xBF[W]water[M]水\r\n");
}

// Characters GBK lacks come back whole through the parser.
TEST_F(LibraryWriter, CharactersBeyondGbkSurvive) {
    ASSERT_EQ(SaveLibraryFile(lib, "rare", {{"emoji", "笑脸 😀 𠀀"}, {"next", "下一个"}}),
              SaveLibraryResult::Saved);
    CWordParser parser;
    ASSERT_TRUE(parser.Load((lib / "rare").string()));
    ASSERT_EQ(parser.GetCount(), 2u);
    const auto first = parser.Next();
    EXPECT_EQ(first->word, "emoji");
    EXPECT_EQ(GbkToUtf8(first->meaning), "笑脸 😀 𠀀");
    EXPECT_EQ(GbkToUtf8(parser.Next()->meaning), "下一个");
}

// Whatever the rows hold, each is one line: a line break inside a field would split the item.
TEST_F(LibraryWriter, ControlCharactersNeverSplitARow) {
    ASSERT_EQ(SaveLibraryFile(lib, "breaks", {{"run\r\n", "v. 奔跑\nn. 跑步"},
                                               {"tab\tbed", "\r床\x7f"}}),
              SaveLibraryResult::Saved);
    CWordParser parser;
    ASSERT_TRUE(parser.Load((lib / "breaks").string()));
    ASSERT_EQ(parser.GetCount(), 2u);
    const auto first = parser.Next();
    EXPECT_EQ(first->word, "run  ");
    EXPECT_EQ(GbkToUtf8(first->meaning), "v. 奔跑 n. 跑步");
    const auto second = parser.Next();
    EXPECT_EQ(second->word, "tab bed");
    EXPECT_EQ(GbkToUtf8(second->meaning), " 床 ");
}

TEST_F(LibraryWriter, RefusedNamesWriteNothing) {
    for (const char* name : {"", ".", "..", "a/b", "../up", "a\\b", "a:b", "a*b", "a?b", "a\"b",
                             "a<b", "a>b"}) {
        EXPECT_EQ(SaveLibraryFile(lib, name, {{"w", "m"}}), SaveLibraryResult::BadName) << name;
    }
    EXPECT_TRUE(std::filesystem::is_empty(lib));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "up"));
    EXPECT_EQ(SaveLibraryFile(dir.path() / "missing", "x", {}), SaveLibraryResult::WriteFailed);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

// A write that runs out of room keeps the old library whole and leaves no temporary file.
TEST_F(LibraryWriter, FailedWriteKeepsTheOldLibrary) {
    ASSERT_EQ(SaveLibraryFile(lib, "words", {{"old", "旧"}}), SaveLibraryResult::Saved);
    const std::string before = ReadAll(lib / "words");
    std::vector<EditorRow> many(1000, EditorRow{"word", "meaning"});
    const auto result =
        test::WithFileSizeLimit(64, [&] { return SaveLibraryFile(lib, "words", many); });
    EXPECT_EQ(result, SaveLibraryResult::WriteFailed);
    EXPECT_EQ(ReadAll(lib / "words"), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(lib), {}), 1);
}

// Each failure names its cause, and none of them touches what was there.
TEST_F(LibraryWriter, FailuresSayWhatHappenedAndKeepTheOldFile) {
    ASSERT_EQ(SaveLibraryFile(lib, "locked", {{"old", "旧"}}), SaveLibraryResult::Saved);
    ::chmod((lib / "locked").c_str(), 0444);
    std::filesystem::create_directory(lib / "folder");
    struct Case {
        std::filesystem::path folder;
        std::string name;
        int error;
    };
    const std::vector<Case> cases = {
        {lib, "locked", EACCES},                  // read-only: replaced by nobody, not even root
        {dir.path() / "no-Lib", "x", ENOENT},     // no library folder
        {lib, std::string(256, 'n'), ENAMETOOLONG},
        {lib, "folder", EISDIR},
    };
    for (const Case& c : cases) {
        int error = 0;
        EXPECT_EQ(SaveLibraryFile(c.folder, c.name, {{"new", "新"}}, &error),
                  SaveLibraryResult::WriteFailed)
            << c.name.substr(0, 10);
        EXPECT_EQ(error, c.error) << c.name.substr(0, 10);
    }
    EXPECT_EQ(ReadAll(lib / "locked"), "[W]old[M]" + *Utf8ToGbk("旧") + "\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(lib), {}), 2) << "nothing left";
}

// A name up to the file system's limit saves: the temporary file's name is short, whatever the
// library's. 85 Chinese characters are 255 bytes.
TEST_F(LibraryWriter, NamesUpToTheLimitSave) {
    std::string name;
    for (int i = 0; i < 85; ++i) {
        name += "词";
    }
    ASSERT_EQ(name.size(), 255u);
    EXPECT_EQ(SaveLibraryFile(lib, name, {{"w", "m"}}), SaveLibraryResult::Saved);
    EXPECT_EQ(ReadAll(lib / name), "[W]w[M]m\r\n");
}

// A save killed part-way leaves its temporary file: the listing never shows it as a library, and
// the next write into the folder removes it even when that write fails for want of room.
TEST_F(LibraryWriter, TemporaryFilesOfDeadSavesAreNeitherListedNorKept) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const std::string dead = std::to_string(child);
    TempDir::WriteTo(lib / (".verbamatic-" + dead + "-0.tmp"), "half a library");
    TempDir::WriteTo(lib / (".verbamatic-1-0.tmp"), "init's, still writing");
    TempDir::WriteTo(lib / ".hidden.lib", "[W]a\r\n");
    std::vector<std::string> listed;
    for (const LibraryRow& row : ListLibraryFolder(lib)) {
        listed.push_back(row.name);
    }
    EXPECT_EQ(listed, std::vector<std::string>{".hidden.lib"});

    std::vector<EditorRow> many(1000, EditorRow{"word", "meaning"});
    EXPECT_EQ(test::WithFileSizeLimit(64, [&] { return SaveLibraryFile(lib, "full", many); }),
              SaveLibraryResult::WriteFailed);
    EXPECT_FALSE(std::filesystem::exists(lib / (".verbamatic-" + dead + "-0.tmp")));
    EXPECT_TRUE(std::filesystem::exists(lib / ".verbamatic-1-0.tmp")) << "a live writer's file";
}

}  // namespace
}  // namespace verbamatic

#include "DesktopHome.h"

namespace verbamatic {
namespace {

// The desktop start's folder gets Lib and the samples once; a user's file is never replaced.
TEST(DesktopHome, FirstStartGetsTheSamplesLaterStartsKeepTheUsersFiles) {
    TempDir dir;
    const auto samples = dir.path() / "share" / "Lib";
    std::filesystem::create_directories(samples);
    TempDir::WriteTo(samples / "四级.lib", "sample");
    TempDir::WriteTo(samples / "SAT.lib", "sample");
    TempDir::WriteTo(samples / "LICENSE.wordlists", "licence");
    const auto home = dir.path() / "data" / "Verbamatic";

    ASSERT_EQ(PrepareDesktopHome(home, samples), home);
    EXPECT_EQ(ReadAll(home / "Lib" / "四级.lib"), "sample");
    EXPECT_EQ(ReadAll(home / "LICENSE.wordlists"), "licence");

    TempDir::WriteTo(home / "Lib" / "四级.lib", "my own edits");
    std::filesystem::remove(home / "Lib" / "SAT.lib");
    TempDir::WriteTo(home / "Lib" / "mine.lib", "mine");
    ASSERT_EQ(PrepareDesktopHome(home, samples), home);
    EXPECT_EQ(ReadAll(home / "Lib" / "四级.lib"), "my own edits");
    EXPECT_EQ(ReadAll(home / "Lib" / "mine.lib"), "mine");
    EXPECT_EQ(ReadAll(home / "Lib" / "SAT.lib"), "sample") << "a deleted sample comes back";

    // No samples to be had: the folder is still made. A file in the way: no folder.
    EXPECT_EQ(PrepareDesktopHome(dir.path() / "other", dir.path() / "none"), dir.path() / "other");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "other" / "Lib"));
    TempDir::WriteTo(dir.path() / "blocked", "x");
    EXPECT_FALSE(PrepareDesktopHome(dir.path() / "blocked", samples));
}

TEST(DesktopHome, FollowsXdgDataHome) {
    const std::string saved = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("XDG_DATA_HOME", "/tmp/verbamatic-data", 1);
    EXPECT_EQ(DesktopHomeFolder(), "/tmp/verbamatic-data/Verbamatic");
    ::setenv("XDG_DATA_HOME", "relative", 1);
    ::setenv("HOME", "/home/learner", 1);
    EXPECT_EQ(DesktopHomeFolder(), "/home/learner/.local/share/Verbamatic");
    ::setenv("HOME", home.c_str(), 1);
    if (saved.empty()) {
        ::unsetenv("XDG_DATA_HOME");
    } else {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    }
}

}  // namespace
}  // namespace verbamatic
