#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "FileSizeLimit.h"
#include "Options.h"
#include "RegistryFile.h"
#include "TempDir.h"

namespace verbamatic {
namespace {

using test::ReadAll;
using test::TempDir;

constexpr const char* kKey = "HKEY_LOCAL_MACHINE\\Software\\Quillmoss\\Verbamatic";

std::string Store(const std::string& values) {
    return "Windows Registry Editor Version 5.00\n\n[" + std::string(kKey) + "]\n" + values;
}

void ExpectDefaults(const COptions& o) {
    EXPECT_EQ(o.ShowWordBox, 1);
    EXPECT_EQ(o.ShowWordBoxTopMost, 0);
    EXPECT_EQ(o.Spell, 1);
    EXPECT_EQ(o.Kind, 1);
    EXPECT_EQ(o.Meaning, 1);
    EXPECT_EQ(o.Read, 1);
    EXPECT_EQ(o.BGColor, 15724527);
    EXPECT_EQ(o.FrontColor, 11141120);
    EXPECT_EQ(o.BorderColor, 11184810);
    EXPECT_EQ(o.BorderWidth, 1);
    EXPECT_EQ(o.ActorEN, 17);
    EXPECT_EQ(o.ActorCN, 0);
    EXPECT_EQ(o.RateEN, kNormalEnglishSpeed);
    EXPECT_EQ(o.RateCN, 0);
    EXPECT_EQ(o.Quality, 1);
    EXPECT_EQ(o.ShowTranscription, 1);
    EXPECT_EQ(o.WordInterval, 2000);
    EXPECT_EQ(o.SpellPause, 3);
    EXPECT_EQ(o.Font.Get(), LogFontA::Default());
    EXPECT_TRUE(o.LibraryPath.empty());
    EXPECT_EQ(const_cast<COptions&>(o).EnglishVoiceNames.GetCount(), 0);
}

TEST(Options, FirstRunKeepsDefaults) {
    TempDir dir;
    COptions options(dir.path() / "Quillmoss" / "Verbamatic.reg");
    ExpectDefaults(options);
    EXPECT_TRUE(options.Load());
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "Quillmoss"));
}

TEST(Options, DefaultFontRecordBytes) {
    const auto bytes = LogFontA::Default().ToBytes();
    const std::array<std::uint8_t, 28> head = {0xF3, 0xFF, 0xFF, 0xFF, 8, 0, 0,    0,   0, 0,
                                               0,    0,    0,    0,    0, 0, 0x90, 1,   0, 0,
                                               0,    0,    0,    1,    0, 0, 2,    0x20};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    EXPECT_TRUE(std::all_of(bytes.begin() + 28, bytes.end(), [](auto b) { return b == 0; }));
}

// What a stored value does to its field: taken when exactly four bytes, whatever its type.
TEST(Options, StoredValuesAreTakenOnlyWhenTheirSizeFits) {
    struct Case {
        std::string values;
        std::int32_t quality;
        std::int32_t spell;
    };
    const std::vector<Case> cases = {
        {"\"Quality\"=dword:00000027\n", 39, 1},
        {"\"Quality\"=hex:27,00,00,00\n", 39, 1},  // binary of 4 bytes reads like a DWORD
        {"\"Quality\"=hex(4):27,00,00,00,00,00,00,00\n", 1, 1},  // 8 bytes: unchanged
        {"\"Quality\"=hex:27,00\n", 1, 1},
        {"\"Spell\"=dword:00000000\n", 1, 0},  // only some values: the rest keep defaults
        {"\"Quality\"=\"x\"\n", 0x78, 1},      // "x" and its terminator are four bytes
    };
    for (const Case& c : cases) {
        TempDir dir;
        const auto file = dir.Write("Verbamatic.reg", Store(c.values));
        COptions options(file);
        EXPECT_EQ(options.Quality, c.quality) << c.values;
        EXPECT_EQ(options.Spell, c.spell) << c.values;
        EXPECT_EQ(options.ActorEN, 17) << c.values;
    }
}

TEST(Options, FontOfAnotherLengthKeepsTheDefault) {
    for (int length : {0, 59, 61}) {
        std::string hex;
        for (int i = 0; i < length; ++i) {
            hex += (i ? ",01" : "01");
        }
        TempDir dir;
        COptions options(dir.Write("Verbamatic.reg", Store("\"Font\"=hex:" + hex + "\n")));
        EXPECT_EQ(options.Font.Get(), LogFontA::Default()) << length;
    }
}

TEST(Options, SaveThenLoadReproducesEveryValue) {
    TempDir dir;
    const auto file = dir.path() / "Verbamatic.reg";
    {
        COptions options(file);
        options.ShowWordBox = 0;
        options.ShowWordBoxTopMost = 1;
        options.Spell = 0;
        options.Kind = 0;
        options.Meaning = 0;
        options.Read = 0;
        options.BGColor = 0x123456;
        options.FrontColor = 0x00FF00;
        options.BorderColor = 0x0000FF;
        options.BorderWidth = 5;
        options.ActorEN = 3;
        options.ActorCN = 7;
        options.RateEN = -150;
        options.RateCN = -10;
        options.Quality = 39;
        options.ShowTranscription = 0;
        LogFontA font = LogFontA::Default();
        font.height = -24;
        font.weight = 700;
        font.italic = 1;
        font.charSet = 134;
        std::memcpy(font.faceName.data(), "SimSun\0junk-after-the-end", 26);
        options.Font.Set(font);
        options.LibraryPath = "/not/stored";
        options.WordInterval = 1;
        ASSERT_TRUE(options.Save());
    }
    COptions loaded(file);
    EXPECT_EQ(loaded.ShowWordBox, 0);
    EXPECT_EQ(loaded.ShowWordBoxTopMost, 1);
    EXPECT_EQ(loaded.Spell + loaded.Kind + loaded.Meaning + loaded.Read, 0);
    EXPECT_EQ(loaded.BGColor, 0x123456);
    EXPECT_EQ(loaded.FrontColor, 0x00FF00);
    EXPECT_EQ(loaded.BorderColor, 0x0000FF);
    EXPECT_EQ(loaded.BorderWidth, 5);
    EXPECT_EQ(loaded.ActorEN, 3);
    EXPECT_EQ(loaded.ActorCN, 7);
    EXPECT_EQ(loaded.RateEN, -150);
    EXPECT_EQ(loaded.RateCN, -10);
    EXPECT_EQ(loaded.Quality, 39);
    EXPECT_EQ(loaded.ShowTranscription, 0);
    EXPECT_EQ(loaded.Font.Get().ToBytes()[35], 'j');  // bytes after the name survive exactly
    EXPECT_EQ(loaded.Font.Get().weight, 700);
    EXPECT_TRUE(loaded.LibraryPath.empty());
    EXPECT_EQ(loaded.WordInterval, 2000);

    const auto document = CRegistryDocument::Parse(ReadAll(file));
    EXPECT_EQ(document.Find(kKey, "RateEN")->type, kRegDword);
    EXPECT_EQ(document.Find(kKey, "Font")->type, kRegBinary);
    EXPECT_EQ(document.Find(kKey, "Font")->data.size(), 60u);
    EXPECT_FALSE(document.Find(kKey, "LibraryPath"));
}

// The folder of the last export is text in the store, Chinese and spaces included; none is
// written before the first export, and a value of another type is not taken.
TEST(Options, ExportFolderIsKeptAsText) {
    TempDir dir;
    const auto file = dir.path() / "Verbamatic.reg";
    {
        COptions options(file);
        ASSERT_TRUE(options.Save());
        EXPECT_FALSE(CRegistryDocument::Parse(ReadAll(file)).Find(kKey, "ExportFolder"));
        options.ExportFolder = "/home/学生/英语 音频";
        ASSERT_TRUE(options.Save());
    }
    EXPECT_EQ(COptions(file).ExportFolder, "/home/学生/英语 音频");
    EXPECT_NE(ReadAll(file).find("\"ExportFolder\"=\"/home/学生/英语 音频\""), std::string::npos);

    const auto other = dir.Write("Other.reg", Store("\"ExportFolder\"=dword:00000001\n"));
    EXPECT_EQ(COptions(other).ExportFolder, "");
}

TEST(Options, LoadSetsTheRunTimePausesAgain) {
    TempDir dir;
    COptions options(dir.path() / "Verbamatic.reg");
    options.WordInterval = 5;
    options.SpellPause = 5;
    options.ShowWordBox = 0;
    options.Load();
    EXPECT_EQ(options.WordInterval, 2000);
    EXPECT_EQ(options.SpellPause, 3);
    EXPECT_EQ(options.ShowWordBox, 1);
}

TEST(Options, DamagedFileGivesWhatItCanAndSaveWritesItClean) {
    TempDir dir;
    std::string damaged = Store("\"Spell\"=dword:00000000\n\x01\x02\xFF garbage \"Read\"=dw\n[");
    damaged += std::string("\0\0\xFE\xFF", 4);
    const auto file = dir.Write("Verbamatic.reg", damaged);
    COptions options(file);
    EXPECT_EQ(options.Spell, 0);
    EXPECT_EQ(options.Read, 1);
    ASSERT_TRUE(options.Save());
    const std::string clean = ReadAll(file);
    EXPECT_TRUE(clean.starts_with("Windows Registry Editor Version 5.00\n"));
    EXPECT_EQ(clean.find("garbage"), std::string::npos);
    EXPECT_EQ(clean.find('\0'), std::string::npos);
    EXPECT_EQ(CRegistryDocument::Parse(clean).Find(kKey, "Spell")->data[0], 0);
}

TEST(Options, UnreachableStoreKeepsDefaultsAndWritesNothing) {
    TempDir dir;
    const auto blocker = dir.Write("not-a-folder", "x");  // a file where the folder should be
    COptions options(blocker / "Verbamatic.reg");
    ExpectDefaults(options);
    EXPECT_FALSE(options.Load());
    options.Spell = 0;
    EXPECT_FALSE(options.Save());
    EXPECT_EQ(ReadAll(blocker), "x");
}

// A write that runs out of room (here: a file-size limit, which fails writes as a full disk
// does) reports failure and leaves the previous file whole, with no temporary file behind.
TEST(Options, FailedSaveLeavesThePreviousFile) {
    TempDir dir;
    const auto file = dir.path() / "Verbamatic.reg";
    COptions options(file);
    ASSERT_TRUE(options.Save());
    const std::string before = ReadAll(file);

    options.Spell = 0;
    const bool saved = test::WithFileSizeLimit(64, [&] { return options.Save(); });

    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadAll(file), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// A store that is there but is no readable regular file: the program runs on defaults, at once,
// and saving leaves whatever is there alone.
TEST(Options, StoreThatIsNoPlainFileGivesDefaults) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    };
    const std::vector<Case> cases = {
        {"folder", [](const auto& file) { std::filesystem::create_directory(file); }},
        {"FIFO", [](const auto& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"link to /dev/zero",
         [](const auto& file) { std::filesystem::create_symlink("/dev/zero", file); }},
        // A regular file whose first read fails: a read error part-way.
        {"read error",
         [](const auto& file) { std::filesystem::create_symlink("/proc/self/mem", file); }},
        {"unreadable",
         [](const auto& file) {
             test::TempDir::WriteTo(file, Store("\"Spell\"=dword:00000000\n"));
             std::filesystem::permissions(file, std::filesystem::perms::none);
         }},
    };
    for (const Case& c : cases) {
        if (std::string_view(c.name) == "unreadable" && ::geteuid() == 0) {
            continue;  // permission bits do not bind root
        }
        TempDir dir;
        const auto file = dir.path() / "Verbamatic.reg";
        c.make(file);
        const auto before = std::filesystem::symlink_status(file).type();
        COptions options(file);
        ExpectDefaults(options);
        EXPECT_FALSE(options.Load()) << c.name;
        options.Spell = 0;
        EXPECT_FALSE(options.Save()) << c.name;
        EXPECT_EQ(std::filesystem::symlink_status(file).type(), before) << c.name;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << c.name;
    }
}

// A store larger than any settings file is junk that no save could replace: it is read as
// defaults, and the next save sets it aside and writes a clean file.
TEST(Options, OversizedStoreIsSetAsideOnTheNextSave) {
    TempDir dir;
    const auto file = dir.path() / "Verbamatic.reg";
    std::filesystem::resize_file(TempDir::WriteTo(file, Store("\"Spell\"=dword:00000000\n")),
                                 CRegistryKey::kMaxStoreBytes + 1);
    COptions options(file);
    ExpectDefaults(options);
    options.RateEN = 150;
    ASSERT_TRUE(options.Save());
    EXPECT_EQ(std::filesystem::file_size(file.string() + ".bad"), CRegistryKey::kMaxStoreBytes + 1);
    COptions again(file);
    EXPECT_EQ(again.RateEN, 150);
    EXPECT_EQ(again.Spell, 1);
}

// A store near the limit whose values were read in a short form comes out longer when saved. A
// save past the limit would make the next start read nothing but defaults, so it is refused and
// the old file, which still reads, stays as it was.
TEST(Options, SaveThatWouldPassTheLimitKeepsTheOldFile) {
    constexpr std::size_t kLimit = CRegistryKey::kMaxStoreBytes;
    const std::string ours = Store("\"Spell\"=dword:00000000\n");
    const auto padded = [&](const std::string& head, const std::string& unit,
                            const std::string& tail, std::size_t room) {
        std::string text = head;
        while (text.size() + unit.size() + tail.size() <= room) {
            text += unit;
        }
        return text + tail;
    };
    const auto utf16 = [](const std::string& ascii, std::size_t cjk, const std::string& end) {
        std::string bytes = "\xff\xfe";
        for (char c : ascii) {
            bytes += c;
            bytes += '\0';
        }
        for (std::size_t i = 0; i < cjk; ++i) {
            bytes += "\x2d\x4e";  // 中: two bytes in UTF-16, three in UTF-8
        }
        for (char c : end) {
            bytes += c;
            bytes += '\0';
        }
        return bytes;
    };
    const struct {
        const char* name;
        std::string store;
        int spell;  // as the old file gives it
    } cases[] = {
        {"every value of ours missing",
         padded(Store("") + "\n[HKEY_LOCAL_MACHINE\\Software\\Other]\n\"Pad\"=hex:00", ",00", "\n",
                kLimit - 40),
         1},
        {"one-digit hex bytes", padded(ours + "\"Pad\"=hex:0", ",0", "\n", kLimit), 0},
        {"NUL bytes in a text value",
         padded(ours + "\"Pad\"=\"", std::string("a\0", 2), "\"\n", kLimit), 0},
        {"UTF-16 text", utf16(ours + "\"Pad\"=\"", kLimit / 2 - 200, "\"\n"), 0},
    };
    for (const auto& c : cases) {
        ASSERT_LE(c.store.size(), kLimit) << c.name;
        TempDir dir;
        const auto file = dir.path() / "Verbamatic.reg";
        TempDir::WriteTo(file, c.store);
        COptions options(file);
        EXPECT_EQ(options.Spell, c.spell) << c.name;
        options.RateEN = 150;
        EXPECT_FALSE(options.Save()) << c.name;
        EXPECT_TRUE(ReadAll(file) == c.store) << c.name;  // no 16 MB diff on failure
        EXPECT_FALSE(std::filesystem::exists(file.string() + ".bad")) << c.name;
    }
}

// A store the user can read but not change (a read-only folder, a read-only file) is read; only
// saving fails, and leaves it as it was.
TEST(Options, ReadOnlyStoreIsReadButNotWritten) {
    for (const bool folderReadOnly : {true, false}) {
        TempDir dir;
        const auto folder = dir.path() / "Quillmoss";
        const auto file = folder / "Verbamatic.reg";
        std::filesystem::create_directory(folder);
        TempDir::WriteTo(file, Store("\"Spell\"=dword:00000000\n\"RateEN\"=dword:00000096\n"));
        ::chmod((folderReadOnly ? folder : file).c_str(), folderReadOnly ? 0555 : 0444);
        if (folderReadOnly && ::geteuid() == 0) {
            // Root writes into any folder; a read-only mount is what stops it. The file is what
            // this case can still test.
            ::chmod(folder.c_str(), 0755);
            continue;
        }
        COptions options(file);
        EXPECT_EQ(options.Spell, 0) << folderReadOnly;
        EXPECT_EQ(options.RateEN, 150) << folderReadOnly;
        const std::string before = test::ReadAll(file);
        options.Spell = 1;
        EXPECT_FALSE(options.Save()) << folderReadOnly;
        EXPECT_EQ(test::ReadAll(file), before) << folderReadOnly;
        ::chmod(folder.c_str(), 0755);
    }
}

// A save killed part-way leaves a temporary file; the next save removes it, also when that save
// fails itself (on a full disk the leftover would otherwise keep every later save from finding
// room). A temporary file of a process that still runs is kept.
TEST(Options, NextSaveRemovesATemporaryFileLeftBehind) {
    TempDir dir;
    const auto file = dir.path() / "Verbamatic.reg";
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);  // a process that is gone
    const auto left = dir.Write(".Verbamatic.reg." + std::to_string(child) + ".0.tmp", "half");
    const auto live = dir.Write(".Verbamatic.reg.1.0.tmp", "init's");
    const auto other = dir.Write(".Other.reg." + std::to_string(child) + ".0.tmp", "not ours");
    const auto stale = dir.Write(".verbamatic-" + std::to_string(child) + "-3.tmp", "half");
    COptions options(file);
    EXPECT_FALSE(test::WithFileSizeLimit(1, [&] { return options.Save(); }));
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_FALSE(std::filesystem::exists(stale));
    ASSERT_TRUE(options.Save());
    EXPECT_TRUE(std::filesystem::exists(live));
    EXPECT_TRUE(std::filesystem::exists(other));
}

TEST(Options, StoreFileFollowsXdgConfigHome) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string restore = saved ? saved : "";
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/verbamatic-config", 1);
    EXPECT_EQ(COptions::DefaultStoreFile(), "/tmp/verbamatic-config/Quillmoss/Verbamatic.reg");
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(COptions::DefaultStoreFile(), "/home/someone/.config/Quillmoss/Verbamatic.reg");
    ::setenv("HOME", home.c_str(), 1);
    if (saved) {
        ::setenv("XDG_CONFIG_HOME", restore.c_str(), 1);
    }
}

}  // namespace
}  // namespace verbamatic
