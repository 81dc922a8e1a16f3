#include <gtest/gtest.h>

#include <filesystem>

#include "ExampleBook.h"
#include "ExampleIndex.h"
#include "GbkCodec.h"
#include "TempDir.h"

namespace verbamatic {
namespace {

using test::TempDir;

// Lines as the shipped file has them: English, Chinese, attribution.
constexpr const char* kPairs =
    "She wrote a long letter to her mother every week.\t她每周给母亲写一封长信。\t#1\n"
    "She writes letters.\t她写信。\t#2\n"
    "He wrote the letter.\t他写了那封信。\t#3\n"
    "Write!\t写！\t#4\n"
    "I am writing.\t我在写。\t#5\n"
    "I am writing.\t我正在写。\t#6\n"
    "Write it down.\t写下来。\t#7\n"
    "The bus stopped.\t公共汽车停了。\t#8\n"
    "Stop it.\t停下。\t#9\n"
    "He carried the box.\t他搬了箱子。\t#10\n"
    "Look after your sister.\t照顾好你妹妹。\t#11\n"
    "Look, after all that, he came.\t看，毕竟他来了。\t#12\n"
    "An E-mail came.\t来了一封电子邮件。\t#13\n"
    "We spent one two three four five six seven eight nine ten eleven twelve thirteen fourteen "
    "fifteen sixteen seventeen eighteen nineteen twenty days writing.\t太长了。\t#14\n"
    "A line without a translation\t\t#15\n"
    "no tabs at all\n"
    "She is making tea.\t她在泡茶。\t#16\n"
    "It is raining.\t下雨了。\t#17\n";

std::vector<std::string> EnglishOf(const std::vector<ExampleSentence>& found) {
    std::vector<std::string> english;
    for (const auto& sentence : found) {
        english.push_back(GbkToUtf8(sentence.english));
    }
    return english;
}

TEST(ExampleIndex, ChoosesTheWordItselfFirstThenShortBeforeLong) {
    const CExampleIndex index{std::string(kPairs)};
    struct Case {
        std::string word;
        std::size_t most;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        // the word itself first, short before long; "writing" is an inflection, twice in the
        // file with two translations, once in the list; the 26-word sentence never
        {"write", 5, {"Write!", "Write it down.", "I am writing.", "She writes letters."}},
        {"write", 2, {"Write!", "Write it down."}},
        // case of the word and of the sentence do not matter
        {"WRITE", 1, {"Write!"}},
        {"letter", 3, {"He wrote the letter.",
                       "She wrote a long letter to her mother every week.",
                       "She writes letters."}},
        {"stop", 2, {"Stop it.", "The bus stopped."}},  // a doubled consonant
        {"carry", 1, {"He carried the box."}},          // -ied
        {"make", 1, {"She is making tea."}},            // -ing with the e dropped
        {"rain", 1, {"It is raining."}},
        // a phrase is found whole, never its words apart or across punctuation
        {"look after", 2, {"Look after your sister."}},
        {"e-mail", 1, {"An E-mail came."}},
        // a word in none of the sentences, and words without letters or with non-ASCII bytes
        {"zebra", 2, {}},
        {"", 2, {}},
        {"...", 2, {}},
        {"1984", 2, {}},
        {"\xD0\xB4", 2, {}},         // 写 in GBK
        {"wr\xD0\xB4ite", 2, {}},   // a GBK character inside a word
        {"write", 0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EnglishOf(index.Find(c.word, c.most)), c.expected) << c.word;
    }
}

TEST(ExampleIndex, GivesTheTranslationInGbk) {
    const CExampleIndex index{std::string(kPairs)};
    const auto found = index.Find("carry", 1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].english, "He carried the box.");
    EXPECT_EQ(found[0].chinese, Utf8ToGbk("他搬了箱子。").value());
    // Lines without a translation, or without tabs, are no pairs.
    EXPECT_EQ(index.PairCount(), 16u);
}

// The dictation's hint: the word to guess, in whatever form it stands, becomes a blank; words
// that merely hold it stay.
TEST(ExampleIndex, BlanksTheWordInASentence) {
    struct Case {
        const char* sentence;
        const char* word;
        const char* blanked;
    };
    const std::vector<Case> cases = {
        {"She wrote the letter.", "letter", "She wrote the ____."},
        {"Letters, letters: a letterbox.", "letter", "____, ____: a letterbox."},
        {"The bus stopped at the stop.", "STOP", "The bus ____ at the ____."},
        {"Look after your sister, look.", "look after", "____ your sister, look."},
        {"Look, after all.", "look after", "Look, after all."},
        {"An E-mail came.", "e-mail", "An ____ came."},
        {"Nothing here.", "...", "Nothing here."},
        // GBK: the second byte of a character (0xC2 0x61) may look like "a" and is none
        {"a \xC2\x61 a", "a", "____ \xC2\x61 ____"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CExampleIndex::Blanked(c.sentence, c.word), c.blanked) << c.sentence;
    }
}

TEST(ExampleIndex, FormsOfAWord) {
    struct Case {
        std::string word;
        std::vector<std::string> forms;
    };
    const std::vector<Case> cases = {
        {"a", {"a"}},
        {"work", {"work", "works", "working", "worked"}},
        {"watch", {"watch", "watchs", "watching", "watches", "watched"}},
        {"live", {"live", "lives", "liveing", "lived", "living"}},
        {"agree", {"agree", "agrees", "agreeing", "agreed"}},
        {"study", {"study", "studys", "studying", "studyed", "studies", "studied"}},
        {"play", {"play", "plays", "playing", "played"}},
        {"stop", {"stop", "stops", "stoping", "stoped", "stopping", "stopped"}},
        {"go", {"go", "gos", "going", "goes", "goed"}},
    };
    for (const Case& c : cases) {
        auto forms = CExampleIndex::FormsOf(c.word);
        EXPECT_EQ(forms.front(), c.word);
        std::sort(forms.begin(), forms.end());
        auto expected = c.forms;
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        forms.erase(std::unique(forms.begin(), forms.end()), forms.end());
        EXPECT_EQ(forms, expected) << c.word;
    }
}

TEST(ExampleBook, ReadsAtFirstUseAndIsEmptyWithoutItsFile) {
    TempDir dir;
    CExampleBook book(dir.Write("pairs.tsv", kPairs));
    EXPECT_EQ(book.IndexIfReady(), nullptr);  // nothing read until asked
    book.Prepare();
    EXPECT_EQ(book.Index().Find("stop", 1).size(), 1u);
    EXPECT_EQ(book.IndexIfReady(), &book.Index());
    EXPECT_TRUE(book.IsAvailable());

    CExampleBook missing(dir.path() / "none.tsv");
    EXPECT_FALSE(missing.IsAvailable());
    EXPECT_TRUE(missing.Index().Find("stop", 1).empty());
    CExampleBook folder(dir.path());  // a folder under the name
    EXPECT_FALSE(folder.IsAvailable());
}

TEST(ExampleBook, TheShippedFileIsBesideTheProgram) {
    // The build folder is laid out as an installation is.
    CExampleBook book(CExampleBook::InstalledFile());
    ASSERT_TRUE(book.IsAvailable()) << CExampleBook::InstalledFile();
    EXPECT_GT(book.Index().PairCount(), 20000u);
    const auto found = book.Index().Find("abandon", 2);
    ASSERT_FALSE(found.empty());
    for (const auto& sentence : found) {
        EXPECT_NE(GbkToUtf8(sentence.english).find("abandon"), std::string::npos);
        EXPECT_FALSE(sentence.chinese.empty());
    }
}

}  // namespace
}  // namespace verbamatic
