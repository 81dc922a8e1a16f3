/*
 * Checks how RewriteMeaning turns a dictionary meaning into text for speech, with part-of-speech
 * abbreviations either named in Chinese or dropped. The rewriting works on GBK bytes while the
 * literals here are UTF-8, so Rewrite converts before and after the call. A table fixes exact
 * results for short inputs, and a pass over a word list then checks general properties of the
 * output.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "GbkCodec.h"
#include "MeaningReader.h"
#include "WordParser.h"

namespace verbamatic {
namespace {

std::string Rewrite(std::string_view utf8, bool expandKinds) {
    return GbkToUtf8(RewriteMeaning(Utf8ToGbk(utf8).value(), expandKinds));
}

TEST(MeaningReader, RewritesPunctuationAndPartsOfSpeech) {
    struct Case {
        std::string meaning;
        bool expand;
        std::string said;
    };
    // Abbreviations are replaced wherever their letters occur, even inside a word, and the rows
    // pin that down. In "be fond of ..." the "n" of "fond" becomes 名词 when expanding and vanishes
    // when not, giving "FO名词D" or "FOD"; what remains is upper-cased.
    const std::vector<Case> cases = {
        {"n. 苹果", true, "名词 苹果"},
        {"vt. 放弃; vi. 屈服", true, "及物动词  放弃; 不及物动词 屈服"},
        {"prep. 在...之上", true, "介词 在什么之上"},
        {"(pl.) 孩子们", true, "复数 孩子们"},
        {"n./v. 计划", true, "名词 动词 计划"},
        {"be fond of ...", true, "BE FO名词D OF 什么"},
        {"part adj. 被打破的", true, "P冠词 形容词 被打破的"},
        {"adjj. x", true, "形容词J X"},
        {"conj. 和", true, "连接词 和"},
        {"c. 可数", true, "可数名词  可数"},
        {"....", true, "什么"},  // "..." first, then the lone dot goes
        {"", true, ""},
        {"n. 苹果", false, " 苹果"},
        {"n./v. 计划", false, "  计划"},
        {"be fond of ...", false, "BE FOD OF 什么"},
        {"ａｂ αβ бв", true, "ＡＢ ΑΒ БВ"},  // GBK's double-byte letters are upper-cased too
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rewrite(c.meaning, c.expand), c.said) << c.meaning << (c.expand ? " on" : " off");
    }
}

// Characters whose second byte is the code of a Latin letter: 乶 ends in "n", 丯 in "N".
TEST(MeaningReader, NeverTouchesTheInsideOfADoubleByteCharacter) {
    EXPECT_EQ(Rewrite("乶丯 n.", true), "乶丯 名词");
    EXPECT_EQ(Rewrite("乶丯 n.", false), "乶丯 ");
    // 0x81 is a GBK lead byte, so the "N" after it belongs to the same character and must not
    // match.
    EXPECT_EQ(ReplaceAllGbk("\x81N", "N", "x"), "\x81N");
    std::string text = "\x81n";
    UpperCaseGbk(text);
    EXPECT_EQ(text, "\x81n");
}

TEST(MeaningReader, EveryRealMeaningComesOutSpeakable) {
    const std::filesystem::path library =
        std::filesystem::path(VERBAMATIC_WORDLISTS_DIR) / "unique_words.lib";
    CWordParser parser;
    if (!parser.Load(library.string())) {
        GTEST_SKIP() << "no word list at " << library;
    }
    // The names are kept in GBK because they are searched for in the GBK result below.
    std::vector<std::string> offNames;
    for (const PartOfSpeech& row : PartOfSpeechTable) {
        offNames.push_back(Utf8ToGbk(row.chineseName).value());
    }
    int checked = 0;
    while (auto entry = parser.Next()) {
        const std::string input = GbkToUtf8(entry->meaning);
        for (bool expand : {true, false}) {
            const std::string gbk = RewriteMeaning(entry->meaning, expand);
            const std::string said = GbkToUtf8(gbk);
            // A meaning may already hold undecodable bytes, so U+FFFD is accepted in the output
            // exactly when the input shows it too.
            ASSERT_EQ(said.find("\uFFFD") != std::string::npos,
                      input.find("\uFFFD") != std::string::npos)
                << input;  // no character was split
            for (const char* gone : {"...", "(", ")", "/", "."}) {
                ASSERT_EQ(said.find(gone), std::string::npos) << input << " -> " << said;
            }
            ASSERT_TRUE(
                std::none_of(said.begin(), said.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
                << input << " -> " << said;
            if (!expand) {
                // Dropping abbreviations leaves no single-letter one behind and adds no name.
                for (char letter : {'A', 'C', 'N', 'U', 'V'}) {
                    ASSERT_EQ(said.find(letter), std::string::npos) << input << " -> " << said;
                }
                // A name may appear only if the meaning itself already contained it.
                for (const std::string& name : offNames) {
                    ASSERT_TRUE(gbk.find(name) == std::string::npos ||
                                entry->meaning.find(name) != std::string_view::npos)
                        << input << " -> " << said;
                }
            }
        }
        ++checked;
    }
    // The exact count catches a parser that stops early, which the checks inside the loop would
    // not notice.
    EXPECT_EQ(checked, 14475);
}

}  // namespace
}  // namespace verbamatic
