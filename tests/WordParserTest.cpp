#include <gtest/gtest.h>
#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "GbkCodec.h"
#include "LibraryEncoding.h"
#include "PageBuffer.h"
#include "TempDir.h"
#include "WordParser.h"

namespace verbamatic {
namespace {

using test::TempDir;

// Test texts are written in UTF-8 and handed to the parser as GBK, as a library holds them.
std::string G(std::string_view utf8) {
    return Utf8ToGbk(utf8).value();
}

struct LineCase {
    std::string line;  // GBK
    std::string word;
    std::string phonetic;
    std::string meaning;
};

TEST(WordParserParseLine, SplitsFieldsByTheirMarkers) {
    const std::string bai = "\x94\x5B";  // 擺: its second byte is the code of "["
    const std::vector<LineCase> cases = {
        {G("[W]run[M]v.奔跑"), "run", "", G("v.奔跑")},
        {"apple", "apple", "", ""},
        {G("[M]苹果"), G("[M]苹果"), "", ""},  // no [W]: the whole line is the word
        {"   ", "   ", "", ""},
        {G("[M]跑[W]run"), "run", "", G("跑")},
        {G("[W]run[M]跑[T]r1n"), "run", "rBn", G("跑")},
        {"[W]a[W]b", "a", "", ""},
        {"[W][M]x", "", "", "x"},
        {G("[W] run [M] 跑"), " run ", "", G(" 跑")},
        {"[W]it's[M]x", "it's", "", "x"},
        {"[W]x[T]a'b0123456789", "x", "a`bCBEQWTF\\NA", ""},
        {"[w]run[m]x", "[w]run[m]x", "", ""},  // markers are upper case only
        {"pre[W]w[X]gone[M]m", "w", "", "m"},  // "[" of a non-marker ends a field
        {"[W]w[M]m1[M]m2", "w", "", "m1"},     // only the first marker counts
        {"[W]w[T]", "w", "", ""},
        {"[W]w[", "w", "", ""},
        {"[W]w" + bai + "[M]m" + bai + "x", "w" + bai, "", "m" + bai + "x"},
        {"\x94[W]w", "\x94[W]w", "", ""},    // "[" hidden as a second byte: no marker at all
        {"[W]w[M]m\x94", "w", "", "m\x94"},  // a cut lead byte at the end is kept as it is
        {"[W]a\rb[M]c", "a\rb", "", "c"},    // a lone CR is an ordinary character
    };
    for (const LineCase& c : cases) {
        std::string line = c.line;
        const auto entry = CWordParser::ParseLine(line);
        ASSERT_TRUE(entry) << c.line;
        EXPECT_EQ(entry->word, c.word) << c.line;
        EXPECT_EQ(entry->phonetic, c.phonetic) << c.line;
        EXPECT_EQ(entry->meaning, c.meaning) << c.line;
    }
    std::string empty;
    EXPECT_FALSE(CWordParser::ParseLine(empty));
}

TEST(WordParserParseLine, ConvertPhoneticMapsOnlyDigitsAndApostrophe) {
    EXPECT_EQ(CWordParser::ConvertPhonetic("a'b0123456789"), "a`bCBEQWTF\\NA");
    EXPECT_EQ(CWordParser::ConvertPhonetic(G("ab:[x]音")), G("ab:[x]音"));
    // Mapping twice gives the same text: no letter maps to a digit or an apostrophe.
    EXPECT_EQ(CWordParser::ConvertPhonetic(CWordParser::ConvertPhonetic("9'7")), "A`\\");
}

class WordParserFile : public ::testing::Test {
protected:
    std::vector<WordEntry> LoadAll(std::string_view bytes) {
        const auto file = dir.Write("lib", bytes);
        EXPECT_TRUE(parser.Load(file.string()));
        std::vector<WordEntry> entries;
        while (auto entry = parser.Next()) {
            entries.push_back(*entry);
        }
        return entries;
    }
    static std::vector<std::string> Words(const std::vector<WordEntry>& entries) {
        std::vector<std::string> words;
        for (const auto& e : entries) {
            words.emplace_back(e.word);
        }
        return words;
    }

    TempDir dir;
    CWordParser parser;
};

TEST_F(WordParserFile, LineEndsAndEndOfFileMark) {
    using WordList = std::vector<std::string>;
    const std::vector<std::pair<std::string, WordList>> cases = {
        {"[W]a[M]1\r\n[W]b[M]2\r\n", {"a", "b"}},
        {"[W]a[M]1\n[W]b[M]2\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},            // last line without a line end
        {"a\n\n\r\nb\n\n", {"a", "b"}},  // empty lines are no items
        {"a\rb\r\nc", {"a\rb", "c"}},    // lone CR stays in the line
        {"a\r\r\nb", {"a\r", "b"}},
        {"a\nb\x1A"
         "c\nd\n",
         {"a", "b"}},  // Ctrl-Z ends the file
        {"\x1A"
         "a\n",
         {}},
        {"", {}},
    };
    for (const auto& [bytes, words] : cases) {
        EXPECT_EQ(Words(LoadAll(bytes)), words) << testing::PrintToString(bytes);
        EXPECT_EQ(parser.GetCount(), words.size());
    }
}

TEST_F(WordParserFile, MeaningsAndTranscriptionsSurviveLoading) {
    const auto entries = LoadAll(G("[W]run[T]r1n[M]v.奔跑\r\n[W]go[M]去\r\nword\r\n[W]x[T]'9"));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0], (WordEntry{"run", "rBn", G("v.奔跑")}));
    EXPECT_EQ(entries[1], (WordEntry{"go", "", G("去")}));
    EXPECT_EQ(entries[2], (WordEntry{"word", "", ""}));
    EXPECT_EQ(entries[3], (WordEntry{"x", "`A", ""}));
}

TEST_F(WordParserFile, CursorWalksSeeksAndStopsAtTheEnd) {
    ASSERT_TRUE(parser.Load(dir.Write("three", "a\nb\nc\n").string()));
    EXPECT_EQ(parser.GetCount(), 3u);
    std::vector<std::uint32_t> positions{parser.GetPosition()};
    while (parser.Next()) {
        positions.push_back(parser.GetPosition());
    }
    EXPECT_EQ(positions, (std::vector<std::uint32_t>{1, 2, 3, 3}));
    EXPECT_FALSE(parser.Next());
    EXPECT_EQ(parser.GetPosition(), 3u);

    EXPECT_TRUE(parser.Seek(1));  // after the end, Seek(1) starts again
    EXPECT_EQ(parser.Next()->word, "a");
    EXPECT_FALSE(parser.Seek(0));
    EXPECT_FALSE(parser.Seek(4));
    EXPECT_EQ(parser.GetPosition(), 2u);
    EXPECT_TRUE(parser.Seek(3));
    EXPECT_EQ(parser.GetPosition(), 3u);
    EXPECT_EQ(parser.Next()->word, "c");
    EXPECT_FALSE(parser.Next());
}

TEST_F(WordParserFile, EmptyMissingAndUnloadedStatesHoldNothing) {
    ASSERT_TRUE(parser.Load(dir.Write("empty", "").string()));
    EXPECT_EQ(parser.GetCount(), 0u);
    EXPECT_EQ(parser.GetPosition(), 0u);
    EXPECT_FALSE(parser.Next());
    EXPECT_FALSE(parser.Seek(1));

    // /proc/self/mem is a regular file whose first read fails: a read error mid-load.
    // Each failure keeps its cause for the user.
    const std::vector<std::pair<std::filesystem::path, int>> unreadable = {
        {dir.path() / "missing", ENOENT}, {dir.path(), EISDIR}, {"/proc/self/mem", EIO}};
    for (const auto& [path, error] : unreadable) {
        ASSERT_TRUE(parser.Load(dir.Write("two", "a\nb").string()));
        EXPECT_EQ(parser.LoadError(), 0);
        EXPECT_FALSE(parser.Load(path.string())) << path;  // an earlier list is gone
        EXPECT_EQ(parser.LoadError(), error) << path;
        EXPECT_FALSE(parser.IsLoaded());
        EXPECT_EQ(parser.GetCount(), 0u);
        EXPECT_FALSE(parser.Next());
    }

    ASSERT_TRUE(parser.Load(dir.Write("two", "a\nb").string()));
    parser.Next();
    parser.Unload();
    EXPECT_EQ(parser.GetCount(), 0u);
    EXPECT_EQ(parser.GetPosition(), 0u);
    EXPECT_FALSE(parser.Next());
    parser.Unload();  // a second Unload is harmless
}

TEST_F(WordParserFile, NamedPipeIsRefusedWithoutBlocking) {
    const auto fifo = dir.path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(parser.Load(fifo.string()));
    EXPECT_EQ(parser.LoadError(), EINVAL);
}

TEST_F(WordParserFile, SecondLoadReplacesTheFirst) {
    ASSERT_TRUE(parser.Load(dir.Write("one", "a\nb\nc").string()));
    parser.Next();
    ASSERT_TRUE(parser.Load(dir.Write("two", "x\ny").string()));
    EXPECT_EQ(parser.GetCount(), 2u);
    EXPECT_EQ(parser.GetPosition(), 1u);
    EXPECT_EQ(parser.Next()->word, "x");
}

TEST_F(WordParserFile, LongLinesAndManyLines) {
    std::string longWord(1 << 20, 'w');
    std::string text = "[W]" + longWord + "[M]m\n";
    for (int i = 0; i < 100000; ++i) {
        text += "w" + std::to_string(i) + "\n";
    }
    const auto entries = LoadAll(text);
    ASSERT_EQ(entries.size(), 100001u);
    EXPECT_EQ(entries[0].word.size(), longWord.size());
    EXPECT_EQ(entries[100000].word, "w99999");
}

// Next on one thread while another seeks: every item comes out whole, no index is skipped twice,
// and the cursor never runs past the end.
TEST_F(WordParserFile, SeekWhileAnotherThreadTakesItems) {
    std::string text;
    for (int i = 1; i <= 1000; ++i) {
        text += "[W]w" + std::to_string(i) + "[M]m" + std::to_string(i) + "\n";
    }
    ASSERT_TRUE(parser.Load(dir.Write("many", text).string()));
    std::atomic<bool> done{false};
    std::thread seeker([&] {
        for (std::uint32_t i = 0; !done; ++i) {
            parser.Seek(1 + (i * 7919) % 1000);
        }
    });
    int taken = 0;
    for (int round = 0; round < 20000; ++round) {
        const auto entry = parser.Next();
        if (!entry) {
            parser.Seek(1);
            continue;
        }
        ++taken;
        ASSERT_EQ(entry->word.substr(1), entry->meaning.substr(1));
        ASSERT_LE(parser.GetPosition(), parser.GetCount());
    }
    done = true;
    seeker.join();
    EXPECT_GT(taken, 0);
}

TEST(WordParserRealLibraries, LoadEveryItem) {
    const std::filesystem::path folder = VERBAMATIC_WORDLISTS_DIR;
    if (!std::filesystem::exists(folder / "all_levels.lib")) {
        GTEST_SKIP() << "no word lists at " << folder;
    }
    const std::vector<std::pair<std::string, std::uint32_t>> libraries = {
        {"all_levels.lib", 52871}, {"unique_words.lib", 14475}};
    for (const auto& [name, count] : libraries) {
        CWordParser parser;
        ASSERT_TRUE(parser.Load((folder / name).string()));
        EXPECT_EQ(parser.GetCount(), count) << name;
        std::uint32_t walked = 0;
        std::set<std::string> firstWords;
        while (auto entry = parser.Next()) {
            ++walked;
            ASSERT_FALSE(entry->word.empty()) << name << " item " << walked;
            ASSERT_FALSE(entry->meaning.empty()) << name << " item " << walked;
            ASSERT_EQ(entry->word.find('\r'), std::string_view::npos);
            ASSERT_EQ(entry->meaning.find('\r'), std::string_view::npos);
            if (walked <= 2) {
                firstWords.emplace(entry->word);
            }
        }
        EXPECT_EQ(walked, count);
        EXPECT_TRUE(firstWords.contains("boat") || name != "unique_words.lib");
    }
}

}  // namespace
}  // namespace verbamatic

namespace verbamatic {
namespace {

std::vector<std::string> Items(CWordParser& parser) {
    std::vector<std::string> items;
    while (const auto entry = parser.Next()) {
        items.push_back(std::string(entry->word) + "|" + std::string(entry->phonetic) + "|" +
                        std::string(entry->meaning));
    }
    return items;
}

// The same library saved by a Windows tool (GBK) and by a Linux editor (UTF-8, with or without
// the byte-order mark) gives the same items, byte for byte.
TEST_F(WordParserFile, Utf8LibrariesReadAsTheirGbkTwins) {
    const std::string utf8 =
        "[W]abandon[T]2'b15nd2n[M]vt. 放弃；抛弃\r\n[W]apple[M]n. 苹果\nlook after\n[W]café[M]咖啡馆\n";
    const std::string gbk = *Utf8ToGbk(utf8);
    struct Case {
        const char* name;
        std::string bytes;
        LibraryEncoding encoding;
    };
    const std::vector<Case> cases = {
        {"GBK", gbk, LibraryEncoding::Gbk},
        {"UTF-8", utf8, LibraryEncoding::Utf8},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + utf8, LibraryEncoding::Utf8WithBom},
    };
    std::vector<std::string> reference;
    for (const Case& c : cases) {
        CWordParser parser;
        ASSERT_TRUE(parser.Load(dir.Write("lib", c.bytes).string())) << c.name;
        EXPECT_EQ(parser.Encoding(), c.encoding) << c.name;
        const auto items = Items(parser);
        ASSERT_EQ(items.size(), 4u) << c.name;
        if (reference.empty()) {
            reference = items;
        }
        EXPECT_EQ(items, reference) << c.name;
    }
    EXPECT_EQ(GbkToUtf8(reference[1]), "apple||n. 苹果");
}

// Characters GBK lacks come through a UTF-8 library whole; ASCII and binary junk stay as they are.
TEST_F(WordParserFile, EncodingIsDecidedByTheWholeFile) {
    CWordParser parser;
    ASSERT_TRUE(parser.Load(dir.Write("emoji", "[W]smile[M]笑 😀\n").string()));
    EXPECT_EQ(GbkToUtf8(parser.Next()->meaning), "笑 😀");
    ASSERT_TRUE(parser.Load(dir.Write("ascii", "[W]plain[M]text\n").string()));
    EXPECT_EQ(parser.Encoding(), LibraryEncoding::Gbk);
    ASSERT_TRUE(parser.Load(dir.Write("junk", std::string("[W]x[M]\xFF\xFE\x80\n")).string()));
    EXPECT_EQ(parser.Encoding(), LibraryEncoding::Gbk);
    EXPECT_EQ(parser.Next()->meaning, "\xFF\xFE\x80");
    // After a byte-order mark the file is UTF-8 whatever follows: a stray bad byte becomes the
    // replacement character, and every other meaning stays readable.
    const std::vector<std::pair<std::string, std::vector<std::string>>> marked = {
        {"\xEF\xBB\xBF\n[W]x[M]\xFF\n", {"x||\xEF\xBF\xBD"}},
        {"\xEF\xBB\xBF[W]a[M]甲\n[W]b[M]乙\xFF\xFE\n[W]c[M]丙\xE4\xB8",
         {"a||甲", "b||乙\xEF\xBF\xBD\xEF\xBF\xBD", "c||丙\xEF\xBF\xBD\xEF\xBF\xBD"}},
    };
    for (const auto& [bytes, expected] : marked) {
        ASSERT_TRUE(parser.Load(dir.Write("marked", bytes).string()));
        EXPECT_EQ(parser.Encoding(), LibraryEncoding::Utf8WithBomAndBadBytes);
        std::vector<std::string> items;
        for (const std::string& item : Items(parser)) {
            items.push_back(GbkToUtf8(item));
        }
        EXPECT_EQ(items, expected);
    }
    // A tiny GBK file can be valid UTF-8 by chance: 脙 is C3 A9 in GBK, which is é in UTF-8. The
    // whole file decides, and such a file reads as UTF-8; a longer GBK meaning breaks the spell.
    ASSERT_TRUE(parser.Load(dir.Write("chance", "[W]x[M]\xC3\xA9\n").string()));
    EXPECT_EQ(parser.Encoding(), LibraryEncoding::Utf8);
    // Found out only after a character was converted: the file is read again, byte for byte.
    for (const std::string meaning : {"脙 n. 名词，放弃", "脙脙 x 名词"}) {
        ASSERT_TRUE(parser.Load(dir.Write("longer", *Utf8ToGbk("[W]x[M]" + meaning)).string()));
        EXPECT_EQ(parser.Encoding(), LibraryEncoding::Gbk) << meaning;
        EXPECT_EQ(parser.Next()->meaning, *Utf8ToGbk(meaning));
    }
}

// Loading finds the fields from the brackets it met while looking for line ends; ParseLine looks
// for them in the line itself. Both must split every line alike: random lines of brackets,
// markers, lead bytes (whose second byte may be a "["), digits, CRs and spaces, some with more
// brackets than loading keeps track of.
TEST_F(WordParserFile, LoadingSplitsEveryLineAsParseLineDoes) {
    const std::string alphabet = std::string("[[[WTM]]a 1'\r") + "\x94\xB0\xFE\x81";
    std::uint32_t state = 12345;
    const auto next = [&](std::uint32_t bound) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % bound;
    };
    std::string text;
    std::vector<std::string> lines;
    for (int i = 0; i < 3000; ++i) {
        std::string line;
        const std::uint32_t length = next(5) == 0 ? 40 + next(60) : next(24);
        for (std::uint32_t k = 0; k < length; ++k) {
            line += alphabet[next(static_cast<std::uint32_t>(alphabet.size()))];
        }
        const bool crlf = next(2) == 0;
        text += line + (crlf ? "\r\n" : "\n");
        if (!crlf && line.ends_with('\r')) {
            line.pop_back();  // the file holds CR LF after all
        }
        lines.push_back(line);
    }
    std::vector<WordEntry> loaded = LoadAll(text);
    std::vector<std::string> expected;
    std::vector<std::string> actual;
    for (std::string line : lines) {
        if (auto entry = CWordParser::ParseLine(line)) {
            expected.push_back(std::string(entry->word) + "|" + std::string(entry->phonetic) + "|" +
                               std::string(entry->meaning));
        }
    }
    for (const WordEntry& entry : loaded) {
        actual.push_back(std::string(entry.word) + "|" + std::string(entry.phonetic) + "|" +
                         std::string(entry.meaning));
    }
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        ASSERT_EQ(actual[i], expected[i]) << "item " << i;
    }
}

// The conversion of UTF-8 libraries is iconv's, character for character: every character of the
// Basic Multilingual Plane that iconv can convert, some beyond it, and characters that grow from
// two bytes to four (which the conversion cannot do in place) at the start and further on.
TEST_F(WordParserFile, Utf8ConversionIsIconvsForEveryCharacter) {
    const auto utf8Of = [](char32_t code) {
        std::string out;
        if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        }
        out += static_cast<char>(0x80 | (code & 0x3F));
        return out;
    };
    const auto iconvOf = [](std::string_view utf8) -> std::optional<std::string> {
        PageBuffer buffer;
        std::size_t size = 0;
        if (!ConvertUtf8Library(utf8, buffer, size)) {
            return std::nullopt;
        }
        return std::string(buffer.data(), size);
    };
    const iconv_t converter = iconv_open("GB18030", "UTF-8");
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
    const auto convertible = [&](std::string utf8) {
        char out[8];
        char* in = utf8.data();
        char* to = out;
        std::size_t inLeft = utf8.size();
        std::size_t outLeft = sizeof(out);
        return iconv(converter, &in, &inLeft, &to, &outLeft) != static_cast<std::size_t>(-1);
    };
    std::string chinese;  // shrinks: the conversion stays in place
    std::string everything;
    for (char32_t code = 0x80; code < 0x10000; ++code) {
        if ((code >= 0xD800 && code <= 0xDFFF) || !convertible(utf8Of(code))) {
            continue;  // surrogates, and the few private-use characters iconv cannot convert
        }
        (code >= 0x4E00 && code <= 0x9FFF ? chinese : everything) += utf8Of(code);
    }
    iconv_close(converter);
    for (char32_t code : {0x10000, 0x1F600, 0x20000, 0x10FFFF}) {
        everything += utf8Of(code);
    }
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"Chinese, then everything", chinese + everything},
        {"everything, then Chinese", everything + chinese},
        {"a growing character late", chinese + "ß" + chinese.substr(0, 300)},
    };
    for (const auto& [name, meaning] : cases) {
        ASSERT_TRUE(parser.Load(dir.Write("all", "[W]all[M]" + meaning + "\n").string()));
        EXPECT_EQ(parser.Encoding(), LibraryEncoding::Utf8) << name;
        const auto entry = parser.Next();
        ASSERT_TRUE(entry) << name;
        EXPECT_EQ(entry->meaning, iconvOf(meaning)) << name;
    }
}

TEST(WordParserRealLibraries, GradedListsReadAsGbk) {
    const std::filesystem::path folder = std::filesystem::path(VERBAMATIC_WORDLISTS_DIR) / "levels";
    if (!std::filesystem::exists(folder)) {
        GTEST_SKIP() << "no word lists at " << folder;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        CWordParser parser;
        ASSERT_TRUE(parser.Load(entry.path().string()));
        EXPECT_EQ(parser.Encoding(), LibraryEncoding::Gbk) << entry.path();
    }
}

}  // namespace
}  // namespace verbamatic
