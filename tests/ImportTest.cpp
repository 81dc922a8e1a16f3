/*
 * Feeds made-up files to the import and checks the outcome, words, counts and messages, then tests
 * the library writer and the export for Anki. On the main path bytes go into a temporary folder,
 * through ImportWordList (with graded lists where meanings may be filled in) and
 * SaveImportedLibrary, and come back through CWordParser, so the table of formats covers the whole
 * round trip. Helpers build the inputs that cannot be typed as text: UTF-16, GBK, SQLite
 * collections, zstd data and zip archives. Further tests cover damaged and oversized files,
 * cancelling, and files that change while they are read.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <zip.h>
#include <zstd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "AnkiNotesExport.h"
#include "AnkiPackage.h"
#include "FileSizeLimit.h"
#include "GbkCodec.h"
#include "GradedMeanings.h"
#include "HtmlText.h"
#include "ImportedLibraryWriter.h"
#include "TempDir.h"
#include "WordCollector.h"
#include "WordListImporter.h"
#include "WordParser.h"
#include "WordbookXml.h"

namespace verbamatic {
namespace {

using test::TempDir;

// What the round trip is compared by. The transcription is left out and has tests of its own.
struct Item {
    std::string word;
    std::string meaning;
    friend bool operator==(const Item&, const Item&) = default;
    // GoogleTest finds this when a comparison fails and prints "apple = n. 苹果" instead of raw
    // bytes.
    friend std::ostream& operator<<(std::ostream& out, const Item& item) {
        return out << item.word << " = " << item.meaning;
    }
};

// The library as the trainer reads it back.
std::vector<Item> ReadBack(const std::filesystem::path& library) {
    CWordParser parser;
    EXPECT_TRUE(parser.Load(library.string()));
    std::vector<Item> items;
    // Next() returns an empty optional at the end of the library, which ends the loop.
    while (const auto entry = parser.Next()) {
        // The parser's entries are taken as GBK and turned into UTF-8, so the expected values can
        // be written as plain literals.
        items.push_back({GbkToUtf8(entry->word), GbkToUtf8(entry->meaning)});
    }
    return items;
}

// Encodes by hand, byte-order mark first. The input must be well-formed UTF-8: the length is taken
// from the lead byte and the bytes after it are not checked.
std::string Utf16(std::string_view utf8, bool little) {
    std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
    for (std::size_t at = 0; at < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[at]);
        char32_t code = c;
        std::size_t length = 1;
        // Tested from the longest form down, since each lower bound also holds for the longer
        // ones. The mask keeps the lead byte's payload: for 书 (E4 B9 A6), E4 & 15 is 4.
        if (c >= 0xF0) {
            code = c & 7, length = 4;
        } else if (c >= 0xE0) {
            code = c & 15, length = 3;
        } else if (c >= 0xC0) {
            code = c & 31, length = 2;
        }
        // Each following byte adds six bits: 4, then 0x39, then 0x26 give 0x4E66, which is 书.
        for (std::size_t k = 1; k < length; ++k) {
            code = (code << 6) | (static_cast<unsigned char>(utf8[at + k]) & 63);
        }
        at += length;
        std::vector<char16_t> units;
        // Code points past the 16-bit range become a surrogate pair. U+2A6A5 less 0x10000 is
        // 0x1A6A5; its upper bits, 0x69, give D869 and its lower ten, 0x2A5, give DEA5.
        if (code >= 0x10000) {
            units = {static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)),
                     static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF))};
        } else {
            units = {static_cast<char16_t>(code)};
        }
        for (const char16_t unit : units) {
            const char high = static_cast<char>(unit >> 8);
            const char low = static_cast<char>(unit & 0xFF);
            // Built from a list of two characters, so a zero byte is kept: "a" in little-endian is
            // 61 00, and appending it as a C string would lose the 00.
            out += little ? std::string{low, high} : std::string{high, low};
        }
    }
    return out;
}

// Meant for text that has a GBK form; the optional is dereferenced without a check.
std::string Gbk(std::string_view utf8) {
    return *Utf8ToGbk(utf8);
}

// A collection with one note per entry (fields apart at 0x1F), and `extra` SQL run after.
std::string Collection(const TempDir& dir, const std::vector<std::string>& notes,
                       const std::string& extra = "") {
    const std::filesystem::path file = dir.path() / "made.anki2";
    // Tests call this more than once with the same folder, and CREATE TABLE would fail on the file
    // of the call before.
    std::filesystem::remove(file);
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db,
                           "CREATE TABLE notes (id INTEGER PRIMARY KEY, guid TEXT, mid INTEGER, "
                           "flds TEXT NOT NULL); CREATE TABLE col (id INTEGER PRIMARY KEY);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_stmt* insert = nullptr;
    // The ids are left to SQLite, which numbers the notes 1, 2, 3 in the order given; the extra
    // SQL of some tests picks notes by these numbers. mid stays NULL unless that SQL sets it.
    sqlite3_prepare_v2(db, "INSERT INTO notes (flds) VALUES (?)", -1, &insert, nullptr);
    for (const std::string& note : notes) {
        // SQLITE_STATIC means that SQLite does not copy the text, so the note must stay alive and
        // unchanged until the statement has run. Parameters count from 1.
        sqlite3_bind_text(insert, 1, note.c_str(), static_cast<int>(note.size()), SQLITE_STATIC);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
        // A statement that has run must be reset before new values can be bound to it.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    if (!extra.empty()) {
        EXPECT_EQ(sqlite3_exec(db, extra.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
    }
    // Closed before the file is read back, so that the bytes returned are the finished database.
    sqlite3_close(db);
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// ZSTD_compressBound gives the room needed in the worst case, and the string is then cut to the
// size really used. A one-shot compression also records the unpacked size in the frame, which the
// limit tests rely on.
std::string Zstd(const std::string& bytes) {
    std::string out(ZSTD_compressBound(bytes.size()), '\0');
    out.resize(ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), 3));
    return out;
}

std::filesystem::path Zip(const std::filesystem::path& file,
                          const std::vector<std::pair<std::string, std::string>>& entries) {
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr);
    for (const auto& [name, bytes] : entries) {
        // libzip keeps just a pointer to the bytes (the last argument, 0, also tells it not to
        // free them) and reads them in zip_close(), so the entries must live until then.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        EXPECT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE), 0);
    }
    EXPECT_EQ(zip_close(archive), 0);
    // Handing the path back lets a test pack and import in one expression.
    return file;
}

// 0x1F is what Anki puts between the fields of a note in its database.
std::string Note(const std::string& front, const std::string& back) {
    return front + "\x1f" + back;
}

// Small graded lists: 初中 and 高中 both have "apple", 初中's meaning must win.
std::filesystem::path GradedFixture(const TempDir& dir) {
    const std::filesystem::path folder = dir.path() / "graded";
    std::filesystem::create_directory(folder);
    TempDir::WriteTo(folder / "初中.lib", Gbk("[W]apple[M]n. 苹果\r\n[W]book[M]n. 书\r\n"));
    // The lists are GBK, like older libraries. "book" is just in 初中 and "abandon" just in 高中, so
    // the meaning a word gets also tells which list it came from.
    TempDir::WriteTo(folder / "高中.lib",
                     Gbk("[W]Apple[M]n. 苹果公司\r\n[W]abandon[M]vt. 放弃\r\n"));
    return folder;
}

// One row of the format table: a file's name and bytes going in, and the format, words and count
// of skipped parts that must come out.
struct FormatCase {
    const char* name;
    std::string file;
    // A std::string and not a char pointer, because the UTF-16 cases contain zero bytes.
    std::string bytes;
    WordListFormat format;
    // The words after the whole trip, not as the file has them: a missing meaning comes from the
    // graded fixture, a line break inside a field turns into a space, and [植] comes back as 【植】,
    // since square brackets mark the parts of a library line.
    std::vector<Item> items;
    // The sum over the reasons for skipping. In the GBK case it is 4: the header, the blank line,
    // the line of dashes and the second "book".
    std::uint64_t skipped;
};

// The parameter is an index into FormatCases(); a failing case is told by its name through
// SCOPED_TRACE.
class ImportFormats : public ::testing::TestWithParam<int> {};

// Built anew at each call: once while the suite is registered, for the number of cases, and again
// in each test. As a function it does not depend on the order in which global objects are set up
// before main(). A case without an entry for a word's meaning in its bytes expects the one from
// GradedFixture, so "apple" and "book" alone give "n. 苹果" and "n. 书".
std::vector<FormatCase> FormatCases() {
    return {
        {"plain UTF-8: alone, tab, dash, space before Chinese, part of speech",
         "words.txt",
         "apple\nbook\t书本\nbanana - 香蕉\nlook after 照顾\nabandon vt. 放弃\n",
         WordListFormat::PlainText,
         {{"apple", "n. 苹果"},
          {"book", "书本"},
          {"banana", "香蕉"},
          {"look after", "照顾"},
          {"abandon", "vt. 放弃"}},
         0},
        {"plain GBK with CR LF, a header, blank and punctuation lines, a duplicate",
         "gbk.txt",
         Gbk("单词 释义\r\n\r\nbook 书本\r\n-----\r\nbook 书\r\nxylophone 木琴\r\n"),
         WordListFormat::PlainText,
         {{"book", "书本"}, {"xylophone", "木琴"}},
         4},
        {"UTF-8 with byte-order mark and CR line ends",
         "bom.txt",
         "\xEF\xBB\xBF"
         "apple\rbook 书本\r",
         WordListFormat::PlainText,
         {{"apple", "n. 苹果"}, {"book", "书本"}},
         0},
        {"UTF-16LE spreadsheet text with a header row",
         "sheet.txt",
         Utf16("Word\tMeaning\r\napple\t\r\nbook\t书\U0002A6A5\r\n", true),
         WordListFormat::Tsv,
         {{"apple", "n. 苹果"}, {"book", "书\U0002A6A5"}},
         1},
        {"UTF-16BE",
         "be.txt",
         Utf16("book 书本\n", false),
         WordListFormat::PlainText,
         {{"book", "书本"}},
         0},
        {"CSV: quoted commas, doubled quotes, a line break in a field",
         "list.csv",
         "English,Chinese\n\"red, apple\",\"红\"\"苹果\"\"\"\nbook,\"书\n本\"\n",
         WordListFormat::Csv,
         {{"red, apple", "红\"苹果\""}, {"book", "书 本"}},
         1},
        {"CSV without a header: meaning the first column with Chinese, transcription kept",
         "noheader.dat",
         "apple,/ˈæpəl/,fruit,苹果\nbook,/bʊk/,thing,书\n",
         WordListFormat::Csv,
         {{"apple", "苹果"}, {"book", "书"}},
         0},
        {"TSV with a meaning column named 释义 first",
         "list.tsv",
         "释义\t单词\n苹果\tapple\n",
         WordListFormat::Tsv,
         {{"apple", "苹果"}},
         1},
        {"Anki notes in plain text: HTML, entities, sound, <br>, tags column",
         "anki.txt",
         "#separator:tab\n#html:true\n#tags column:3\n"
         "<b>apple</b>[sound:apple.mp3]\tn.&nbsp;苹果<br>fruit &amp; tree\ttag1\n"
         "\"book\"\t\"书, \"\"本\"\"\"\ttag2\n",
         WordListFormat::AnkiText,
         {{"apple", "n. 苹果 fruit & tree"}, {"book", "书, \"本\""}},
         3},
        {"Anki notes with #columns naming Back before Front",
         "cols.txt",
         "#separator:semicolon\n#html:false\n#columns:Back;Front\n书;book\n",
         WordListFormat::AnkiText,
         {{"book", "书"}},
         3},
        {"有道 word book XML",
         "book.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<wordbook>\n"
         "<item><word>apple</word><trans><![CDATA[n. 苹果 [植] 苹果树]]></trans>"
         "<phonetic><![CDATA[[ˈæpl]]]></phonetic><tags/><progress>1</progress></item>\n"
         "<item>\n  <word>R&amp;D</word>\n  <trans>研究&#x4E0E;开发</trans>\n</item>"
         "<item><word>book</word><trans></trans></item></wordbook>\n",
         WordListFormat::Wordbook,
         {{"apple", "n. 苹果 【植】 苹果树"}, {"R&D", "研究与开发"}, {"book", "n. 书"}},
         0},
        {"a short list whose GBK would pass for UTF-8", "short.txt", "water 水\ncat n. 猫\n",
         WordListFormat::PlainText, {{"water", "水"}, {"cat", "n. 猫"}}, 0},
        {"library lines", "old.lib", Gbk("[W]run[T]r1n[M]v.奔跑\r\n[W]book[M]\r\n"),
         WordListFormat::PlainText, {{"run", "v.奔跑"}, {"book", "n. 书"}}, 0},
        {"numbered lines: 1. 2、 3) (4) 【5】 and a bare number", "numbered.txt",
         "1. abandon v. 放弃\n2、ability 能力\n3) abroad 在国外\n(4) absence 缺席\n"
         "【5】 absorb 吸收\n6 abstract 抽象的\n3D 三维\n",
         WordListFormat::PlainText,
         {{"abandon", "v. 放弃"}, {"ability", "能力"}, {"abroad", "在国外"}, {"absence", "缺席"},
          {"absorb", "吸收"}, {"abstract", "抽象的"}, {"3D", "三维"}},
         0},
        {"有道's text export: number, word and transcription, then the meaning", "youdao.txt",
         "1, abandon   [ə'bændən]\nvt. 放弃；抛弃\n2, ability   [ə'bɪlətɪ]\nn. 能力\n",
         WordListFormat::PlainText, {{"abandon", "vt. 放弃；抛弃"}, {"ability", "n. 能力"}}, 0},
        {"CSV whose first column numbers the rows", "numbers.csv",
         "1,abandon,放弃\n2,ability,能力\n3,abroad,在国外\n", WordListFormat::Csv,
         {{"abandon", "放弃"}, {"ability", "能力"}, {"abroad", "在国外"}}, 0},
        {"separators between word and meaning", "colon.txt",
         "abandon: 放弃\nability：能力\nabroad = 在国外\nabsence —— 缺席\nabsorb: v. 吸收\n",
         WordListFormat::PlainText,
         {{"abandon", "放弃"}, {"ability", "能力"}, {"abroad", "在国外"}, {"absence", "缺席"},
          {"absorb", "v. 吸收"}},
         0},
        {"semicolon CSV with quotes, as spreadsheets write it in many locales", "sheet.csv",
         "Word;Meaning\nabandon;\"放弃; 抛弃\"\n\"say \"\"hi\"\"\";打招呼\nability;能力\n",
         WordListFormat::Csv,
         {{"abandon", "放弃; 抛弃"}, {"say \"hi\"", "打招呼"}, {"ability", "能力"}}, 1},
        {"semicolon-separated fields in a .txt file", "excel.txt",
         "abandon;放弃\nability;能力\nabroad;在国外\n", WordListFormat::Csv,
         {{"abandon", "放弃"}, {"ability", "能力"}, {"abroad", "在国外"}}, 0},
        {"flash-card rows apart at ';', one meaning holding a ';' of its own", "cards.txt",
         "abandon\t放弃;抛弃;ability\t能力;abroad\t在国外;absence\t缺席\n",
         WordListFormat::FlashCards,
         {{"abandon", "放弃;抛弃"}, {"ability", "能力"}, {"abroad", "在国外"}, {"absence", "缺席"}},
         0},
        {"two lines a word: the word, then its meaning", "twoline.txt",
         "abandon\nvt. 放弃；抛弃\nability\nn. 能力\n才能\nbook\nabroad\n在国外\n",
         WordListFormat::PlainText,
         {{"abandon", "vt. 放弃；抛弃"}, {"ability", "n. 能力 才能"}, {"book", "n. 书"},
          {"abroad", "在国外"}},
         0},
        {"part-of-speech marks without a dot or after a full-width space", "pos.txt",
         "abandon v 放弃\nabroad\u3000adv.\u3000在国外\nable adj 能够的\n", WordListFormat::PlainText,
         {{"abandon", "v 放弃"}, {"abroad", "adv. 在国外"}, {"able", "adj 能够的"}}, 0},
        {"Chinese first, in lines and in a table", "chinese-first.txt",
         "放弃 abandon\n能力：ability\nn. 苹果 apple\n1. 在国外 abroad\n",
         WordListFormat::PlainText,
         {{"abandon", "放弃"}, {"ability", "能力"}, {"apple", "n. 苹果"}, {"abroad", "在国外"}}, 0},
        {"Chinese first in a CSV", "cn.csv", "放弃,abandon\n能力,ability\n", WordListFormat::Csv,
         {{"abandon", "放弃"}, {"ability", "能力"}}, 0},
        {"words that differ only in case stay apart; exact repeats merge", "case.txt",
         "May 五月\nmay 可以\nUS 美国\nus 我们\nMiss 小姐\nmiss 错过\nmay 也许\n",
         WordListFormat::PlainText,
         {{"May", "五月"}, {"may", "可以"}, {"US", "美国"}, {"us", "我们"}, {"Miss", "小姐"},
          {"miss", "错过"}},
         1},
        {"a header naming some columns generously keeps the file's meanings", "partial.csv",
         "Word,Meaning (中文)\napple,苹果树\nbook,书本\n", WordListFormat::Csv,
         {{"apple", "苹果树"}, {"book", "书本"}}, 1},
        {"a header with 音标, 例句 and 词性 columns", "named.csv",
         "单词,词性,音标,中文释义,例句\napple,n.,/ˈæpl/,苹果树,An apple a day.\n",
         WordListFormat::Csv, {{"apple", "苹果树"}}, 1},
        {"a header naming the word only: the Chinese column is the meaning", "noted.csv",
         "No.,Word,Notes\n1,apple,苹果树\n", WordListFormat::Csv, {{"apple", "苹果树"}}, 1},
        {"old Anki text export without # headers: HTML, entities and sounds go", "anki-old.txt",
         "<b>apple</b>\tn.&nbsp;苹果<br>[sound:apple.mp3]\nbook\t<div>书&amp;本</div>\n"
         "car\t汽车 (a < b)\n",
         WordListFormat::Tsv, {{"apple", "n. 苹果"}, {"book", "书&本"}, {"car", "汽车 (a < b)"}}, 0},
        {"a transcription between word and meaning, and on a line of its own", "ipa.txt",
         "abandon /əˈbændən/ v. 放弃\nability\n/ə'bɪləti/\nn. 能力\n", WordListFormat::PlainText,
         {{"abandon", "v. 放弃"}, {"ability", "n. 能力"}}, 0},
    };
}

TEST_P(ImportFormats, ReadsTheFileAndTheTrainerReadsTheLibrary) {
    const FormatCase c = FormatCases()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(c.name);
    TempDir dir;
    CGradedMeanings meanings({GradedFixture(dir)});
    const WordListImport import = ImportWordList(dir.Write(c.file, c.bytes), &meanings);
    ASSERT_EQ(import.outcome, WordListImport::Outcome::Read) << import.error;
    EXPECT_EQ(import.format, c.format);
    EXPECT_EQ(import.counts.Skipped(), c.skipped) << ImportSummary(import);
    // The libraries go into a folder apart from the input and the graded lists, and it has to
    // exist before the save.
    std::filesystem::create_directory(dir.path() / "Lib");
    // The last argument forbids replacing; Lib is new, so Exists would mean that something else
    // had written there.
    ASSERT_EQ(SaveImportedLibrary(dir.path() / "Lib", "x", import.words, false),
              SaveImportResult::Saved);
    // Compares order as well as content: the words must come back in the order in which the file
    // first has them.
    EXPECT_EQ(ReadBack(dir.path() / "Lib" / "x.lib"), c.items);
}

// The end of the range is the table's size, so a case added to the table runs without a change
// here.
INSTANTIATE_TEST_SUITE_P(EachFormat, ImportFormats,
                         ::testing::Range(0, static_cast<int>(FormatCases().size())));

// Three rows for the three sources: apple has no meaning and gets one from a graded list, book
// brings its own, and zebra is in neither place. That makes one word filled in and one without a
// meaning.
TEST(Import, TranscriptionsAreKeptAndMeaningSourcesTold) {
    TempDir dir;
    CGradedMeanings meanings({GradedFixture(dir)});
    const WordListImport import = ImportWordList(
        dir.Write("t.csv", "word,phonetic,meaning\napple,/ˈæpl/,\nbook,[bʊk],书\nzebra,,\n"),
        &meanings);
    ASSERT_EQ(import.words.size(), 3u);
    EXPECT_EQ(import.words[0].phonetic, "ˈæpl");
    EXPECT_EQ(import.words[0].source, MeaningSource::GradedList);
    // The level is stored as a number; LevelName turns it back into the name of the list's file.
    EXPECT_EQ(CGradedMeanings::LevelName(import.words[0].level), "初中");
    EXPECT_EQ(import.words[1].phonetic, "bʊk");
    EXPECT_EQ(import.words[1].source, MeaningSource::File);
    EXPECT_EQ(import.words[2].source, MeaningSource::None);
    EXPECT_EQ(import.counts.filledIn, 1u);
    EXPECT_EQ(import.counts.withoutMeaning, 1u);
    // Not GBK (the transcription's letters): UTF-8 behind the mark, read back the same.
    const std::string text = ImportedLibraryText(import.words);
    EXPECT_TRUE(text.starts_with("\xEF\xBB\xBF[W]apple[T]ˈæpl[M]n. 苹果\r\n")) << text;
}

TEST(Import, GradedListsAreReadOnlyWhenAWordLacksAMeaning) {
    TempDir dir;
    CGradedMeanings meanings({GradedFixture(dir)});
    ImportWordList(dir.Write("a.txt", "book 书\n"), &meanings);
    // The one word has its meaning in the file, so the lists were never needed. The next file
    // lacks one, and that alone triggers the loading.
    EXPECT_FALSE(meanings.IsLoaded());
    ImportWordList(dir.Write("b.txt", "book\n"), &meanings);
    EXPECT_TRUE(meanings.IsLoaded());
}

TEST(Import, TheShippedGradedListsGiveTheLowestLevelsMeaning) {
    // Uses the lists that come with the program and not the fixture, so it needs to run where they
    // can be found.
    CGradedMeanings meanings(GradedListFolders({}, {}));
    EXPECT_EQ(meanings.ListsFound(), 7);
    // A lower bound, so that words added to the lists do not break the test.
    EXPECT_GT(meanings.Size(), 14000u);
    const auto* apple = meanings.Find("apple");
    // An assertion and not an expectation, because the pointer is used in the next check.
    ASSERT_NE(apple, nullptr);
    EXPECT_EQ(CGradedMeanings::LevelName(apple->level), "初中");
}

TEST(Import, DuplicatesMergeIntoTheFirst) {
    // Five calls, three words. The second call, trimmed, fills the gaps of the first; the third
    // brings another meaning but the one already there stays. Apple and APPLE differ in case and
    // get entries of their own.
    CWordCollector collector;
    collector.Add("apple", "", "");
    collector.Add(" apple ", "/ˈæpl/", "苹果");
    collector.Add("apple", "", "别的");
    collector.Add("Apple", "", "苹果公司");
    collector.Add("APPLE", "", "");
    ASSERT_EQ(collector.Words().size(), 3u);
    EXPECT_EQ(collector.Words()[0].word, "apple");
    EXPECT_EQ(collector.Words()[0].meaning, "苹果");
    EXPECT_EQ(collector.Words()[0].phonetic, "ˈæpl");
    EXPECT_EQ(collector.Words()[1].word, "Apple");
    EXPECT_EQ(collector.Words()[2].word, "APPLE");
    // The second and third calls count as duplicates, also the second, which added something.
    EXPECT_EQ(collector.Counts().duplicates, 2u);
}

// The graded lists fill in by the exact spelling first; a word capitalised in its first letter
// alone may take the lower-case word's meaning, an abbreviation in capitals never.
TEST(Import, GradedMeaningsFollowTheCase) {
    TempDir dir;
    const std::filesystem::path folder = dir.path() / "graded";
    std::filesystem::create_directory(folder);
    // march and March are both listed, so each has to find its own entry; us, abandon and may are
    // there in lower case alone.
    TempDir::WriteTo(folder / "初中.lib",
                     Gbk("[W]us[M]pron. 我们\r\n[W]March[M]n. 三月\r\n[W]march[M]v. 行进\r\n"
                         "[W]abandon[M]vt. 放弃\r\n[W]may[M]v. 可以\r\n"));
    CGradedMeanings meanings({folder});
    const WordListImport import = ImportWordList(
        dir.Write("case.txt", "US\nmarch\nMarch\nAbandon\nIT\nMay\nmAy\n"), &meanings);
    ASSERT_EQ(import.outcome, WordListImport::Outcome::Read) << import.error;
    std::vector<Item> items;
    for (const ImportedWord& word : import.words) {
        items.push_back({word.word, word.meaning});
    }
    // Abandon and May differ from a listed word in the first letter alone and take its meaning. US
    // must not become "we", and mAy has its capital in the wrong place, so both stay empty. IT is
    // in no list in any spelling.
    EXPECT_EQ(items, (std::vector<Item>{{"US", ""},
                                        {"march", "v. 行进"},
                                        {"March", "n. 三月"},
                                        {"Abandon", "vt. 放弃"},
                                        {"IT", ""},
                                        {"May", "v. 可以"},
                                        {"mAy", ""}}));
}

// Rows read the other way round are told, in lines and in tables alike.
TEST(Import, ChineseFirstRowsAreTold) {
    // The same two entries, once as free lines and once as table columns, as these are read in
    // different ways. Without graded lists the meanings can come from nowhere but the file.
    TempDir dir;
    for (const auto& [file, bytes] : std::vector<std::pair<const char*, const char*>>{
             {"lines.txt", "放弃 abandon\n能力 ability\n"}, {"table.csv", "放弃,abandon\n能力,ability\n"}}) {
        SCOPED_TRACE(file);
        const WordListImport import = ImportWordList(dir.Write(file, bytes), nullptr);
        ASSERT_EQ(import.outcome, WordListImport::Outcome::Read) << import.error;
        EXPECT_EQ(import.counts.swapped, 2u);
        EXPECT_NE(ImportSummary(import).find("中文在前的 2 行"), std::string::npos)
            << ImportSummary(import);
    }
}

// Transcriptions the learner's file brings are kept as theirs, written as IPA.
TEST(Import, TheFilesTranscriptionsAreKeptAsIpa) {
    TempDir dir;
    // The transcription is the one thing that differs in kind here; each file holds a single word.
    struct Case {
        const char* file;
        std::string bytes;
        std::string phonetic;
    };
    // The surrounding slashes or brackets go, the apostrophe becomes ˈ and the colon after a vowel
    // becomes ː. The last case holds digits in place of IPA letters and must keep even its
    // apostrophe.
    const std::vector<Case> cases{
        {"line.txt", "abandon /əˈbændən/ v. 放弃\n", "əˈbændən"},
        {"column.csv", "单词,音标,释义\nabandon,[ə'bændən],放弃\n", "əˈbændən"},
        {"book.xml",
         "<?xml version=\"1.0\"?><wordbook><item><word>abandon</word>"
         "<trans><![CDATA[vt. 放弃]]></trans><phonetic><![CDATA[[ə'bændən]]]></phonetic></item>"
         "</wordbook>",
         "əˈbændən"},
        {"long.txt", "art /ɑ:t/ n. 艺术\n", "ɑːt"},
        {"youdao.txt", "1, abandon   [ə'bændən]\nvt. 放弃\n", "əˈbændən"},
        // Our own notation, from a library sent to Anki and read in again, stays as it was.
        {"own.txt", "#separator:tab\n#html:false\n#columns:English\tChinese\tTranscription\n"
                    "abandon\tvt. 放弃\t2'b15nd2n\n",
         "2'b15nd2n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const WordListImport import = ImportWordList(dir.Write(c.file, c.bytes), nullptr);
        ASSERT_EQ(import.outcome, WordListImport::Outcome::Read) << import.error;
        // The header row and, in the two-line case, the line with the meaning must not turn into
        // words of their own.
        ASSERT_EQ(import.words.size(), 1u);
        // The word is art in the one case with a long vowel and abandon in the others, so it is
        // derived from the transcription.
        EXPECT_EQ(import.words[0].word, c.phonetic == "ɑːt" ? "art" : "abandon");
        EXPECT_EQ(import.words[0].phonetic, c.phonetic);
    }
}

// A GBK file whose Chinese starts only after the first read is GBK all the same; a byte that is
// no character is told, never dropped silently.
TEST(Import, TheEncodingIsDecidedByTheWholeFile) {
    TempDir dir;
    std::string late;
    // Over 300 KiB of plain ASCII, which reads the same in both encodings and gives no hint of
    // which one it is.
    for (int i = 0; late.size() < 300 * 1024; ++i) {
        late += "word" + std::to_string(i) + "\r\n";
    }
    late += Gbk("abandon 放弃\r\nability 能力\r\n");
    const WordListImport gbk = ImportWordList(dir.Write("late.txt", late), nullptr);
    ASSERT_EQ(gbk.outcome, WordListImport::Outcome::Read) << gbk.error;
    EXPECT_EQ(gbk.encoding, "GB18030/GBK");
    EXPECT_EQ(gbk.counts.badBytes, 0u);
    ASSERT_GE(gbk.words.size(), 2u);
    // Just the last two words carry Chinese; the thousands before them have no meaning, as no
    // graded lists are passed.
    EXPECT_EQ(gbk.words[gbk.words.size() - 2].meaning, "放弃");
    EXPECT_EQ(gbk.words.back().meaning, "能力");
    // The summary warns with 注意 about undecodable bytes; here there are none, so the word must not
    // appear.
    EXPECT_EQ(ImportSummary(gbk).find("注意"), std::string::npos);

    // UTF-8 with a stray byte stays UTF-8: its other Chinese is not lost to a wrong guess.
    const WordListImport mixed =
        ImportWordList(dir.Write("mixed.txt", "apple 苹果\nbook 书\xFF本\n"), nullptr);
    ASSERT_EQ(mixed.outcome, WordListImport::Outcome::Read) << mixed.error;
    EXPECT_EQ(mixed.encoding, "UTF-8");
    EXPECT_EQ(mixed.counts.badBytes, 1u);
    ASSERT_EQ(mixed.words.size(), 2u);
    EXPECT_EQ(mixed.words[0].meaning, "苹果");
    // EF BF BD is U+FFFD in UTF-8. It stands where the stray byte was, so the characters on both
    // sides survive.
    EXPECT_EQ(mixed.words[1].meaning, "书\xEF\xBF\xBD本");
    EXPECT_NE(ImportSummary(mixed).find("注意"), std::string::npos) << ImportSummary(mixed);
}

// An Anki package of each format, made here as Anki makes them.
TEST(ImportAnkiPackage, EachFormat) {
    TempDir dir;
    // The last note has no separator and therefore one field: it is still a word, with an empty
    // meaning.
    const std::vector<std::string> notes{Note("<div>apple</div>", "n. 苹果[sound:a.mp3]"),
                                         Note("book", "书&nbsp;本"), "solo"};
    // Newer packages carry such a note in collection.anki2 for programs that cannot read the real
    // collection, which lies beside it under another name.
    const std::string placeholder = Collection(
        dir, {Note("Please update to the latest Anki version, then import the .colpkg/.apkg "
                   "file again.",
                   "")});
    const std::string collection = Collection(dir, notes);
    struct Package {
        const char* name;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    // The placeholder is listed after the real collection in the second package and before it in
    // the third, so choosing by the order of the entries would fail one of them.
    const std::vector<Package> packages{
        {"old.apkg", {{"collection.anki2", collection}, {"media", "{}"}}},
        {"anki21.apkg", {{"collection.anki21", collection}, {"collection.anki2", placeholder}}},
        {"new.colpkg",
         {{"collection.anki2", placeholder}, {"collection.anki21b", Zstd(collection)}}},
    };
    for (const Package& package : packages) {
        SCOPED_TRACE(package.name);
        const WordListImport import =
            ImportWordList(Zip(dir.path() / package.name, package.entries), nullptr);
        ASSERT_EQ(import.outcome, WordListImport::Outcome::Read) << import.error;
        EXPECT_EQ(import.format, WordListFormat::AnkiPackage);
        ASSERT_EQ(import.words.size(), 3u);
        EXPECT_EQ(import.words[0].word, "apple");
        EXPECT_EQ(import.words[0].meaning, "n. 苹果");
        EXPECT_EQ(import.words[1].meaning, "书 本");
        EXPECT_EQ(import.words[2].word, "solo");
    }
    // An old-format file holding only the placeholder is never imported as a word.
    const WordListImport onlyPlaceholder =
        ImportWordList(Zip(dir.path() / "p.apkg", {{"collection.anki2", placeholder}}), nullptr);
    // With nothing but the placeholder the import has to fail; a library made of Anki's message
    // would look like a success.
    EXPECT_EQ(onlyPlaceholder.outcome, WordListImport::Outcome::Failed);
}

// Fields chosen by their names, in both the note types' JSON of the older collections and the
// fields table of the current one; names that say nothing give the first two fields.
TEST(ImportAnkiPackage, FieldsAreChosenByTheirNames) {
    TempDir dir;
    // The older way: the note types are JSON in the col table, keyed by the number that the notes
    // hold in mid. The updates tie the three notes to types with telling names, with Front and
    // Back, and with Text and Extra.
    const std::string models =
        "ALTER TABLE col ADD COLUMN models TEXT; INSERT INTO col (id, models) VALUES (1, '{"
        "\"1700\": {\"name\": \"词汇\", \"flds\": [{\"name\": \"单词\", \"ord\": 0}, "
        "{\"name\": \"音标\", \"ord\": 1}, {\"name\": \"释义\", \"ord\": 2}, "
        "{\"name\": \"例句\", \"ord\": 3}]},"
        "\"1800\": {\"name\": \"Basic\", \"flds\": [{\"name\": \"Front\", \"ord\": 0}, "
        "{\"name\": \"Back\", \"ord\": 1}]},"
        "\"1900\": {\"name\": \"Cloze\", \"flds\": [{\"name\": \"Text\", \"ord\": 0}, "
        "{\"name\": \"Extra\", \"ord\": 1}]}}');"
        "UPDATE notes SET mid = 1700 WHERE id = 1; UPDATE notes SET mid = 1800 WHERE id = 2;"
        "UPDATE notes SET mid = 1900 WHERE id = 3;";
    // In the literals a character that is not a hex digit follows \x1f. A field starting with a to
    // f would be swallowed by the escape and would need the literal split, or Note().
    const std::vector<std::string> notes{
        "abandon\x1f[ə'bændən]\x1fvt. 放弃\x1fHe abandoned the plan.",
        Note("能力", "<b>ability</b>"), Note("apple", "苹果")};
    // The current way: a table with one row for each field of a type. Type 6 names Back before
    // Front, and the third note is tied to no type at all, so it has no field names to go by.
    const std::string fieldsTable =
        "CREATE TABLE fields (ntid integer NOT NULL, ord integer NOT NULL, name text NOT NULL, "
        "config blob NOT NULL, PRIMARY KEY (ntid, ord)) WITHOUT ROWID;"
        "INSERT INTO fields VALUES (5, 0, '单词', x''), (5, 1, '音标', x''), (5, 2, '释义', x''),"
        "(5, 3, '例句', x''), (6, 0, 'Back', x''), (6, 1, 'Front', x'');"
        "UPDATE notes SET mid = 5 WHERE id = 1; UPDATE notes SET mid = 6 WHERE id = 2;";
    const std::vector<std::string> newNotes{
        "abandon\x1f[ə'bændən]\x1fvt. 放弃\x1fHe abandoned the plan.", Note("能力", "ability"),
        Note("apple", "苹果")};
    struct Package {
        const char* name;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    const std::vector<Package> packages{
        {"old.apkg", {{"collection.anki2", Collection(dir, notes, models)}}},
        {"new.colpkg", {{"collection.anki21b", Zstd(Collection(dir, newNotes, fieldsTable))}}},
    };
    for (const Package& package : packages) {
        SCOPED_TRACE(package.name);
        const WordListImport import =
            ImportWordList(Zip(dir.path() / package.name, package.entries), nullptr);
        ASSERT_EQ(import.outcome, WordListImport::Outcome::Read) << import.error;
        ASSERT_EQ(import.words.size(), 3u);
        EXPECT_EQ(import.words[0].word, "abandon");
        EXPECT_EQ(import.words[0].phonetic, "əˈbændən");
        EXPECT_EQ(import.words[0].meaning, "vt. 放弃");
        // The two packages get here differently. In the second the names say that the word is in
        // the second field; in the first, Front holds the Chinese, so the names alone would give
        // it as the word, and the content has to turn the pair round.
        EXPECT_EQ(import.words[1].word, "ability");
        EXPECT_EQ(import.words[1].meaning, "能力");
        // Text and Extra in the first package and no names in the second: both leave the first
        // field as the word and the second as the meaning.
        EXPECT_EQ(import.words[2].word, "apple");
        EXPECT_EQ(import.words[2].meaning, "苹果");
    }
}

// Gives the import a temporary folder of its own for each test, so that a file left behind can be
// noticed after it.
class ImportUntrusted : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("TMPDIR");
        // Copied before setenv(), which may invalidate the pointer that getenv() returned.
        m_oldTmp = old != nullptr ? old : "";
        // Tells an unset variable from one set to an empty string, so that TearDown() puts back
        // the right one of the two.
        m_hadTmp = old != nullptr;
        std::filesystem::create_directory(m_dir.path() / "tmp");
        ::setenv("TMPDIR", (m_dir.path() / "tmp").c_str(), 1);
    }
    void TearDown() override {
        // The private copy of the collection is gone, whatever happened.
        EXPECT_TRUE(std::filesystem::is_empty(m_dir.path() / "tmp"));
        // The environment belongs to the whole process. Left as it is, TMPDIR would name a folder
        // that is deleted together with m_dir.
        if (m_hadTmp) {
            ::setenv("TMPDIR", m_oldTmp.c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }
    // Imports a file that must be refused and returns the message. The check does not stop the
    // test, so an import that succeeds by mistake hands an empty or wrong text to the caller's
    // check as well.
    std::string Fail(const std::filesystem::path& file) {
        const WordListImport import = ImportWordList(file, nullptr);
        EXPECT_EQ(import.outcome, WordListImport::Outcome::Failed);
        return import.error;
    }
    TempDir m_dir;
    std::string m_oldTmp;
    bool m_hadTmp = false;
};

TEST_F(ImportUntrusted, BadFilesGetAMessageOfTheirOwn) {
    const TempDir& dir = m_dir;
    struct BadCase {
        const char* name;
        std::string bytes;
        // A part of the message that is peculiar to the fault, such as the line number, so a
        // general "cannot read" would not pass.
        const char* says;
    };
    const std::vector<BadCase> cases{
        {"empty.txt", "", "空的"},
        {"only-bom.txt", "\xEF\xBB\xBF", "空的"},
        {"blank.txt", "\n\n  \n", "没有找到单词"},
        {"picture.txt", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR", "PNG"},
        {"paper.pdf", "%PDF-1.4\n%\xE2\xE3\n", "PDF"},
        {"nul.txt", std::string("apple\nbo\0ok\n", 12), "NUL"},
        {"quote.csv", "word,meaning\napple,苹果\n\"book,书\nbanana,香蕉\n", "第 3 行"},
        {"long.txt", "apple\n" + std::string(70000, 'a') + "\n", "第 2 行超过 64 KB"},
        {"late-nul.txt", [] {
             std::string text;
             // 40000 good lines first, so the fault lies far into the file and the message must
             // count lines right up to 40001.
             for (int i = 0; i < 40000; ++i) {
                 text += "book 书\n";
             }
             return text + std::string("x\0y\n", 4);
         }(),
         "第 40001 行有 NUL"},
        {"broken.xml", "<?xml version=\"1.0\"?><wordbook><item><word>a</word>", "没有结束"},
        {"other.xml", "<?xml version=\"1.0\"?><root><item><word>a</word></item></root>",
         "wordbook"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(Fail(dir.Write(c.name, c.bytes)).find(c.says), std::string::npos)
            << Fail(dir.Write(c.name, c.bytes));
    }
    // A missing file and, below, a folder given in place of a file are told with the same words.
    EXPECT_NE(Fail(dir.path() / "missing.txt").find("无法读取"), std::string::npos);
    EXPECT_NE(Fail(dir.path()).find("无法读取"), std::string::npos);
    // A sound zip archive without a collection inside is told apart from one that is cut off,
    // checked next, which names zip.
    EXPECT_NE(Fail(Zip(dir.path() / "other.zip", {{"readme.txt", "hello"}})).find("不是 Anki"),
              std::string::npos);
    EXPECT_NE(Fail(dir.Write("cut.apkg", "PK\x03\x04 and nothing else")).find("zip"),
              std::string::npos);
    // Unpacks without trouble, but what comes out is no database behind its first bytes, so the
    // fault shows when SQLite reads it.
    EXPECT_NE(Fail(Zip(dir.path() / "damaged.apkg",
                       {{"collection.anki2", "SQLite format 3" + std::string(5000, 'x')}}))
                  .find("损坏"),
              std::string::npos);
    // Here the unpacking already fails, as the entry's name promises zstd data; the learner gets
    // the same message.
    EXPECT_NE(Fail(Zip(dir.path() / "damaged21b.apkg",
                       {{"collection.anki21b", "not zstd at all"}}))
                  .find("损坏"),
              std::string::npos);
}

TEST_F(ImportUntrusted, XmlEntitiesReachNothingOutsideTheFile) {
    // The file really exists, so an entity that was followed would bring SECRET into the meaning.
    TempDir::WriteTo(m_dir.path() / "secret.txt", "SECRET");
    const std::string xml =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE wordbook [\n"
        "<!ENTITY xxe SYSTEM \"file://" + (m_dir.path() / "secret.txt").string() + "\">\n"
        "<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;\">]>\n"
        "<wordbook><item><word>apple</word><trans>&xxe;&lol2;</trans></item></wordbook>\n";
    const WordListImport import = ImportWordList(m_dir.Write("xxe.xml", xml), nullptr);
    ASSERT_EQ(import.outcome, WordListImport::Outcome::Read) << import.error;
    ASSERT_EQ(import.words.size(), 1u);
    // Both references are still there as typed: neither the file's content nor the multiplied
    // "lol" has taken their place, and the word is imported all the same.
    EXPECT_EQ(import.words[0].meaning, "&xxe;&lol2;");
}

TEST_F(ImportUntrusted, AZipBombIsStoppedAtTheLimit) {
    // 8 MiB of zeros pack into a few KiB: far beyond 100 to 1.
    const std::string zeros(8u << 20, '\0');
    // Deflate can shrink such a run by about a thousand to one, so the archive stays far smaller
    // than a hundredth of its content.
    const std::filesystem::path bomb = Zip(m_dir.path() / "bomb.apkg", {{"collection.anki2", zeros}});
    EXPECT_NE(Fail(bomb).find("过大"), std::string::npos);
    const std::filesystem::path zstdBomb =
        Zip(m_dir.path() / "bomb21b.apkg", {{"collection.anki21b", Zstd(zeros)}});
    EXPECT_NE(Fail(zstdBomb).find("过大"), std::string::npos);
    // And the size limit alone, whatever the ratio.
    CWordCollector collector;
    // The size limit is 1 MiB, below the 8 MiB inside, and the ratio is set so high that it cannot
    // be what stops the reading.
    UnpackLimits small;
    small.maxBytes = 1u << 20;
    small.maxRatio = 1u << 30;
    // Called directly, ReadAnkiPackage throws, where ImportWordList returns an outcome with a
    // message.
    EXPECT_THROW(ReadAnkiPackage(bomb, collector, {}, small), CImportError);
    // Both packages say how large their collection is: refused before a byte is unpacked.
    for (const auto& package : {bomb, zstdBomb}) {
        SCOPED_TRACE(package.filename().string());
        std::uint64_t unpacked = 0;
        ImportControl control;
        // Keeps the highest amount reported; one report of unpacked bytes would leave it above
        // zero.
        control.progress = [&unpacked](std::uint64_t done, std::uint64_t) {
            unpacked = std::max(unpacked, done);
        };
        try {
            ReadAnkiPackage(package, collector, control);
            // Reached when nothing was thrown; without it a package that was accepted would pass
            // the test.
            ADD_FAILURE() << "not refused";
        } catch (const CImportError& error) {
            EXPECT_NE(std::string(error.what()).find("过大"), std::string::npos);
        }
        // Refused on the stated size alone, with no bytes unpacked for nothing.
        EXPECT_EQ(unpacked, 0u);
    }
}

// Whether the notes are a plain table is SQLite's answer, not a search of the schema's text.
TEST_F(ImportUntrusted, OnlyAPlainNotesTableIsRead) {
    struct Case {
        const char* what;
        // Run after the notes are stored, so a renamed table still holds the note.
        std::string sql;
        bool read;
    };
    // The second case writes the schema row itself, because SQLite would not create a table of an
    // unknown module. In the third, SQLite's names ignore case, hence the detour over x. The
    // fourth has the word VIRTUAL in its schema but is an ordinary table, which a search for that
    // word would wrongly refuse.
    const std::vector<Case> cases{
        {"a virtual table, in lower case",
         "alter table notes rename to real_notes; "
         "create virtual table notes using fts5(flds);",
         false},
        {"a virtual table of a module nobody has",
         "ALTER TABLE notes RENAME TO real_notes; PRAGMA writable_schema=ON; INSERT INTO "
         "sqlite_schema VALUES('table','notes','notes',0,'create virtual table notes using "
         "evil(flds)');",
         false},
        {"a table named in capitals",
         "ALTER TABLE notes RENAME TO x; ALTER TABLE x RENAME TO NOTES;", true},
        {"a plain table with a VIRTUAL generated column",
         "ALTER TABLE notes ADD COLUMN loud TEXT GENERATED ALWAYS AS (upper(flds)) VIRTUAL;", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string collection = Collection(m_dir, {Note("apple", "苹果")}, c.sql);
        const WordListImport import = ImportWordList(
            Zip(m_dir.path() / "c.apkg", {{"collection.anki2", collection}}), nullptr);
        if (c.read) {
            ASSERT_EQ(import.outcome, WordListImport::Outcome::Read) << import.error;
            EXPECT_EQ(import.words.size(), 1u);
        } else {
            EXPECT_EQ(import.outcome, WordListImport::Outcome::Failed);
            // The message has to name the table that was not accepted.
            EXPECT_NE(import.error.find("notes"), std::string::npos) << import.error;
        }
    }
}

TEST_F(ImportUntrusted, ACollectionsTriggersAndViewsRunNothing) {
    // A view named notes that would read a file, and a trigger: neither may act.
    const std::string viewed = Collection(
        m_dir, {Note("apple", "苹果")},
        "ALTER TABLE notes RENAME TO real_notes; CREATE VIEW notes AS SELECT flds FROM "
        "real_notes;");
    // The view would give the right rows if it were asked, yet it is refused: notes has to be a
    // table.
    EXPECT_NE(Fail(Zip(m_dir.path() / "view.apkg", {{"collection.anki2", viewed}})).find("损坏"),
              std::string::npos);
    // The trigger is made after the note was stored and waits for an insert. Reading inserts
    // nothing, so it is no reason to refuse the package.
    const std::string triggered = Collection(
        m_dir, {Note("apple", "苹果")},
        "CREATE TABLE log (x); CREATE TRIGGER t AFTER INSERT ON notes BEGIN INSERT INTO log "
        "VALUES (1); END;");
    const WordListImport import =
        ImportWordList(Zip(m_dir.path() / "trigger.apkg", {{"collection.anki2", triggered}}),
                       nullptr);
    ASSERT_EQ(import.outcome, WordListImport::Outcome::Read) << import.error;
    EXPECT_EQ(import.words.size(), 1u);
}

// Runs of what starts a reference, a sound or a tag, each undone in linear time, read as text.
TEST(ImportText, RunsOfUnfinishedMarkupStayText) {
    // Each input goes through both functions: html is the text with references decoded, plain the
    // text with just the closed sounds taken out.
    struct Case {
        const char* what;
        std::string in;
        std::string html;   // HtmlToText
        std::string plain;  // WithoutSoundReferences
    };
    // In the first case three ampersands stay, "&amp;" becomes one and the last stays, which makes
    // five. A reference counts when it is closed by ';' and not overlong, so in the second case
    // the middle one of three is decoded. A closed sound leaves a space, so that the letters
    // around it do not grow together.
    const std::vector<Case> cases{
        {"ampersands", "&&&&amp;&", "&&&&&", "&&&&amp;&"},
        {"a reference cut off", "&#x4E2D&#x4E2D;&hellip", "&#x4E2D中&hellip",
         "&#x4E2D&#x4E2D;&hellip"},
        {"a reference too long to be one", "&#x00000004E2D;", "&#x00000004E2D;", "&#x00000004E2D;"},
        {"sounds never closed", "a[sound:b[sound:c", "a[sound:b[sound:c", "a[sound:b[sound:c"},
        {"closed ones before, an open one after",
         "a[sound:x.mp3]b[sound:y.mp3]c[sound:", "a b c[sound:", "a b c[sound:"},
        {"a lone tag start", "x<y", "x<y", "x<y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HtmlToText(c.in), c.html);
        EXPECT_EQ(WithoutSoundReferences(c.in), c.plain);
    }
    // The XML reader keeps to the same rule: two lone ampersands, a decoded one, 中, and an
    // unfinished "&lt" left as typed.
    EXPECT_EQ(XmlElementText("<item><trans>&&&amp;&#x4E2D;&&lt</trans></item>", "trans"),
              "&&&中&&lt");
}

// An Anki text file whose headers name one column thousands of times, or a column far away.
TEST(ImportText, AnkiHeadersNamingManyColumnsAreRead) {
    TempDir dir;
    std::string text = "#separator:tab\n#html:false\n";
    // Repeating a header must neither add up nor cost much; column 3 stays the tags' column.
    for (int i = 0; i < 5000; ++i) {
        text += "#tags column:3\n";
    }
    // One number is the smallest that 32 bits hold and the other lies beyond them. Neither names a
    // column of these rows, so word and meaning stay in the first two.
    text += "#deck column:-2147483648\n#guid column:99999999999\napple\t苹果\ttag\nbook\t书\n";
    const WordListImport import = ImportWordList(dir.Write("many.txt", text), nullptr);
    ASSERT_EQ(import.outcome, WordListImport::Outcome::Read) << import.error;
    ASSERT_EQ(import.words.size(), 2u);
    EXPECT_EQ(import.words[0].meaning, "苹果");
    EXPECT_EQ(import.words[1].word, "book");
}

// A file cut short, emptied or written on while it is read is refused, not taken in part.
TEST(Import, AFileThatChangesWhileReadIsRefused) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> change;
    };
    // Three ways for the size to change: to a smaller one, to nothing, and to a larger one. The
    // list is over 600 KiB, so cutting it to 300 KiB does shorten it.
    const std::vector<Case> cases{
        {"cut short", [](const auto& file) { std::filesystem::resize_file(file, 300 * 1024); }},
        {"emptied", [](const auto& file) { std::filesystem::resize_file(file, 0); }},
        {"written on",
         [](const auto& file) { std::ofstream(file, std::ios::app) << "more 更多\n"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string big;
        while (big.size() < 600 * 1024) {
            // The text's length so far serves as the number, which makes each word different
            // without a counter.
            big += "word" + std::to_string(big.size()) + "\t意思\n";
        }
        const std::filesystem::path file = dir.Write("list.txt", big);
        ImportControl control;
        bool changed = false;
        // The report comes from the middle of the reading, which makes it the place to change the
        // file. The flag limits this to once and proves afterwards that a report came at all.
        control.progress = [&](std::uint64_t, std::uint64_t) {
            if (!changed) {
                changed = true;
                c.change(file);
            }
        };
        const WordListImport import = ImportWordList(file, nullptr, control);
        EXPECT_TRUE(changed);
        EXPECT_EQ(import.outcome, WordListImport::Outcome::Failed);
        EXPECT_NE(import.error.find("文件在读取时改变了"), std::string::npos) << import.error;
        // The words read before the change was noticed are dropped too.
        EXPECT_TRUE(import.words.empty());
    }
}

// A cancel that comes while an Anki package's notes are read ends the reading there.
TEST(ImportAnkiPackage, ACancelStopsTheNotes) {
    TempDir dir;
    std::vector<std::string> notes;
    for (int i = 0; i < 100; ++i) {
        notes.push_back(Note("word" + std::to_string(i), "意思"));
    }
    const std::filesystem::path package =
        Zip(dir.path() / "notes.apkg", {{"collection.anki2", Collection(dir, notes)}});
    // The import holds a pointer to the flag, so it must outlive the call; being atomic, it may
    // also be set from another thread.
    std::atomic<bool> cancel{false};
    ImportControl control;
    control.cancel = &cancel;
    // The last report of the unpacking: the notes are all that is left to read.
    control.progress = [&](std::uint64_t done, std::uint64_t total) {
        // Without the first condition a report of 0 out of 0 would count as finished and cancel
        // too early.
        cancel = total > 0 && done == total;
    };
    const WordListImport import = ImportWordList(package, nullptr, control);
    EXPECT_EQ(import.outcome, WordListImport::Outcome::Cancelled);
    // A cancelled import hands over nothing, also when some of the notes were already read.
    EXPECT_TRUE(import.words.empty());
}

TEST(Import, ACancelStopsTheReading) {
    TempDir dir;
    std::string big;
    // Long enough for more than one progress report, as the check of their number below would
    // prove nothing otherwise.
    for (int i = 0; i < 100000; ++i) {
        big += "word" + std::to_string(i) + "\t意思\n";
    }
    std::atomic<bool> cancel{false};
    ImportControl control;
    int reports = 0;
    control.progress = [&](std::uint64_t done, std::uint64_t total) {
        EXPECT_LE(done, total);
        ++reports;
        cancel = true;
    };
    control.cancel = &cancel;
    const WordListImport import = ImportWordList(dir.Write("big.txt", big), nullptr, control);
    EXPECT_EQ(import.outcome, WordListImport::Outcome::Cancelled);
    // The flag is set in the first report and is looked at before the next could come.
    EXPECT_EQ(reports, 1);
}

TEST(ImportedLibrary, SavesOnlyUnderAGoodNameAndReplacesOnlyWhenAsked) {
    TempDir dir;
    // No transcription, a meaning from the file, and -1 because no graded list gave it.
    const std::vector<ImportedWord> words{{"apple", "", "苹果", MeaningSource::File, -1}};
    EXPECT_EQ(ImportedLibraryText(words), Gbk("[W]apple[M]苹果\r\n"));
    // Replacing is allowed here, so a refusal can come from the name alone. The names are empty,
    // lead out of the folder, or hold characters that file systems reserve.
    for (const char* bad : {"", "..", "a/b", "a:b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a\\b"}) {
        EXPECT_EQ(SaveImportedLibrary(dir.path(), bad, words, true), SaveImportResult::BadName)
            << bad;
    }
    EXPECT_EQ(SaveImportedLibrary(dir.path(), "mine", words, false), SaveImportResult::Saved);
    const std::vector<ImportedWord> other{{"book", "", "书", MeaningSource::File, -1}};
    // With a library of that name present and replacing not allowed, the old words must be read
    // back unchanged.
    EXPECT_EQ(SaveImportedLibrary(dir.path(), "mine", other, false), SaveImportResult::Exists);
    EXPECT_EQ(ReadBack(dir.path() / "mine.lib"), (std::vector<Item>{{"apple", "苹果"}}));
    // A full disk leaves the old library whole.
    std::vector<ImportedWord> many(20000, other.front());
    int error = 0;
    EXPECT_EQ(test::WithFileSizeLimit(4096,
                                      [&] {
                                          return SaveImportedLibrary(dir.path(), "mine", many,
                                                                     true, &error);
                                      }),
              SaveImportResult::WriteFailed);
    // The error that a write beyond the file size limit gives reaches the caller unchanged.
    EXPECT_EQ(error, EFBIG);
    // The failed save had already written something, yet the old library is whole, so the new text
    // does not go straight over the old file.
    EXPECT_EQ(ReadBack(dir.path() / "mine.lib"), (std::vector<Item>{{"apple", "苹果"}}));
    EXPECT_EQ(SaveImportedLibrary(dir.path(), "mine", other, true), SaveImportResult::Saved);
    EXPECT_EQ(ReadBack(dir.path() / "mine.lib"), (std::vector<Item>{{"book", "书"}}));
}

// The export read back as Anki's importer reads it: header lines, then tab-separated notes with
// RFC 4180 quotes.
TEST(AnkiExport, AnkiReadsTheNotesBack) {
    TempDir dir;
    // The three lines cover a word with a transcription, one with quotes in it, and one that is
    // nothing but a word without any marks.
    const std::filesystem::path library = dir.Write(
        "四级.lib", Gbk("[W]abandon[T]2'b15nd2n[M]vt. 放弃\r\n[W]say \"hi\"[M]打招呼\r\nlone\r\n"));
    std::string error;
    std::size_t notes = 0;
    ASSERT_TRUE(ExportLibraryForAnki(library, "四级 词库", dir.path() / "out.txt", error, &notes))
        << error;
    EXPECT_EQ(notes, 3u);
    std::ifstream in(dir.path() / "out.txt", std::ios::binary);
    std::vector<std::string> lines;
    // Splits at LF alone, so a CR left in the output would stay in the line and fail the
    // comparisons.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    // Four header lines and three notes. Asserted, because the lines are then reached by index.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "#separator:tab");
    EXPECT_EQ(lines[1], "#html:false");
    EXPECT_EQ(lines[2], "#columns:English\tChinese\tTranscription\tTags");
    EXPECT_EQ(lines[3], "#tags column:4");
    // The space in the library's name becomes an underscore, as Anki separates tags at spaces and
    // would otherwise make two of it.
    EXPECT_EQ(lines[4], "abandon\tvt. 放弃\t2'b15nd2n\t四级_词库");
    // A field with quotes is put in quotes and its own are doubled; the empty transcription still
    // keeps its column.
    EXPECT_EQ(lines[5], "\"say \"\"hi\"\"\"\t打招呼\t\t四级_词库");
    EXPECT_EQ(lines[6], "lone\t\t\t四级_词库");
    // Nothing is left when the output cannot be written.
    EXPECT_FALSE(ExportLibraryForAnki(library, "x", dir.path() / "no" / "out.txt", error));
    // The missing folder must not be created on the way to the failure either.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "no"));
}

}  // namespace
}  // namespace verbamatic
