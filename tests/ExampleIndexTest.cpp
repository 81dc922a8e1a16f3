#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "ExampleBook.h"
#include "ExampleChoice.h"
#include "ExampleIndex.h"
#include "WordClass.h"
#include "WordForms.h"
#include "WordInSentence.h"
#include "WordNet.h"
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
        {"write", 5, {"Write it down.", "I am writing.", "She writes letters.", "Write!"}},
        {"write", 2, {"Write it down.", "I am writing."}},
        // case of the word and of the sentence do not matter
        {"WRITE", 1, {"Write it down."}},
        // a learner's length (5 to 15 words) first
        {"letter", 3, {"She wrote a long letter to her mother every week.",
                       "He wrote the letter.",
                       "She writes letters."}},
        {"stop", 2, {"The bus stopped.", "Stop it."}},  // a doubled consonant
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

// The spelling rules, and the lists for what no rule gives: a form never belongs to another word.
TEST(WordForms, InflectionsFollowTheSpellingRules) {
    CIrregularForms irregular;
    irregular.AddExceptions("went go\ngone go\nadmitted admit\nadmitting admit\nchildren child\n"
                            "bigger big\nsaw see saw\nmice mouse\nphrase_forms phrase\n");
    const std::set<std::string> words{"unite", "hope", "shine", "scare", "plane"};
    const IsKnownWord known = [&](std::string_view w) { return words.contains(std::string(w)); };
    struct Case {
        std::string word;
        std::vector<std::string> forms;
    };
    const std::vector<Case> cases = {
        {"a", {"a"}},
        {"work", {"work", "works", "worked", "working"}},
        {"watch", {"watch", "watches", "watched", "watching"}},
        {"live", {"live", "lives", "lived", "living"}},          // e dropped
        {"agree", {"agree", "agrees", "agreed", "agreeing"}},    // ee keeps it
        {"die", {"die", "dies", "died", "dying"}},               // ie: ying
        {"study", {"study", "studies", "studied", "studying"}},  // y: i
        {"play", {"play", "plays", "played", "playing"}},        // a vowel before y keeps it
        // one short stressed vowel: the consonant doubles, and the plain forms are another word's
        {"hop", {"hop", "hops", "hopped", "hopping"}},
        {"shin", {"shin", "shins", "shinned", "shinning"}},
        {"scar", {"scar", "scars", "scarred", "scarring"}},
        {"stop", {"stop", "stops", "stopped", "stopping"}},
        {"quit", {"quit", "quits", "quitted", "quitting"}},
        {"plan", {"plan", "plans", "planned", "planning"}},
        {"rain", {"rain", "rains", "rained", "raining"}},        // two vowels: no doubling
        {"fix", {"fix", "fixes", "fixed", "fixing"}},            // x never doubles
        // several syllables: the stress is unknown, the lists give the doubled forms
        {"visit", {"visit", "visits", "visited", "visiting"}},
        {"admit", {"admit", "admits", "admited", "admiting", "admitted", "admitting"}},
        // "united" and "uniting" are unite's
        {"unit", {"unit", "units"}},
        {"go", {"go", "goes", "gos", "goed", "going", "went", "gone"}},
        {"potato", {"potato", "potatoes", "potatos", "potatoed", "potatoing"}},
        {"child", {"child", "childs", "childed", "childing", "children"}},
        {"big", {"big", "bigs", "bigged", "bigging", "bigger"}},
        {"see", {"see", "sees", "seed", "seeing", "saw"}},
        {"mouse", {"mouse", "mouses", "moused", "mousing", "mice"}},
        {"x-ray", {"x-ray"}},  // not a plain word: itself only
    };
    for (const Case& c : cases) {
        auto forms = WordForms(c.word, &irregular, known);
        EXPECT_EQ(forms.front(), c.word);
        std::sort(forms.begin(), forms.end());
        auto expected = c.forms;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(forms, expected) << c.word;
    }
    EXPECT_EQ(irregular.FormsOf("phrase").size(), 0u);  // entries with "_" are left out
}

// A word written with a capital inside a sentence is a name, never a form of a small-letter word;
// the first word of a sentence may be either.
TEST(WordInSentence, ACapitalisedOtherWordIsNoForm) {
    struct Case {
        const char* sentence;
        const char* item;
        std::vector<std::string> forms;
        std::vector<std::string> found;
    };
    const std::vector<Case> cases = {
        {"He lives in the United States.", "unit", {"unit", "united"}, {}},
        {"United, we stand.", "united", {"united"}, {"United"}},
        {"They united. \"United we stand,\" he said.", "united", {"united"}, {"united", "United"}},
        {"I met the Hoped family.", "hope", {"hope", "hoped"}, {}},
        {"I met Mr. Hope today.", "hope", {"hope", "hoped"}, {"Hope"}},  // the item itself
        {"I hope so. Hope is good.", "hope", {"hope"}, {"hope", "Hope"}},
        {"We love China.", "China", {"china"}, {"China"}},  // an item that is a name
        {"The Roses family.", "rose", {"rose", "roses"}, {}},
        {"It was Look After Day; look after it.", "look after", {}, {"Look After", "look after"}},
        {"Look after yourself.", "look after", {}, {"Look after"}},
        {"I was scared.", "scar", {"scar", "scars", "scarred", "scarring"}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> found;
        const std::string_view sentence = c.sentence;
        for (const TextSpan& span :
             FindItemInSentence(sentence, c.item, c.forms, TextEncoding::Utf8)) {
            found.emplace_back(sentence.substr(span.begin, span.end - span.begin));
        }
        EXPECT_EQ(found, c.found) << c.sentence;
    }
}

TEST(ExampleChoice, NearlyTheSameSentence) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const std::vector<Case> cases = {
        {"It wasn't my intention.", "That wasn't my intention.", true},
        {"I'm hungry.", "I'm hungry!", true},
        {"He is a good teacher of English.", "He is a good teacher of English and math.", false},
        {"She wrote a long letter to her mother every week.",
         "She wrote a long letter to her father every week.", true},
        {"She wrote a long letter to her mother every week.", "He wrote the letter.", false},
        {"Tom likes to swim in the lake.", "Mary hates to run in the park.", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExampleChoice::NearlySame(c.a, c.b), c.same) << c.a << " / " << c.b;
    }
    struct Length {
        std::size_t words;
        std::size_t distance;
    };
    for (const Length& l : std::vector<Length>{{1, 4}, {4, 1}, {5, 0}, {15, 0}, {16, 1}, {20, 5}}) {
        EXPECT_EQ(ExampleChoice::DistanceFromLearnersLength(l.words), l.distance) << l.words;
    }
}

// Among a word's sentences: no two nearly the same, and those of a learner's length first.
TEST(ExampleIndex, ChoosesNoNearDuplicatesAndPrefersALearnersLength) {
    const CExampleIndex index{std::string(
        "It wasn't my intention.\t这不是我的本意。\t#1\n"
        "That wasn't my intention.\t那不是我的本意。\t#2\n"
        "Intention!\t意图！\t#3\n"
        "Her intention was to leave the town before the winter came to the valley and all "
        "roads closed.\t她打算在冬天之前离开。\t#4\n"
        "I had no intention of going there.\t我没打算去那里。\t#5\n"
        "The United Nations met.\t联合国开会了。\t#6\n"
        "Each unit has a leader.\t每个单位都有一个领导。\t#7\n"
        "They united the country.\t他们统一了国家。\t#8\n"
        "We must unite.\t我们必须团结。\t#11\n"
        "He hoped to win.\t他希望赢。\t#9\n"
        "The rabbit hopped away.\t兔子跳走了。\t#10\n")};
    struct Case {
        std::string word;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"intention",
         {"I had no intention of going there.", "It wasn't my intention.",
          "Her intention was to leave the town before the winter came to the valley and all "
          "roads closed.",
          "Intention!"}},
        {"unit", {"Each unit has a leader."}},
        {"unite", {"They united the country.", "We must unite."}},
        {"hop", {"The rabbit hopped away."}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EnglishOf(index.Find(c.word, 5)), c.expected) << c.word;
    }
}

TEST(ExampleBook, ReadsAtFirstUseAndIsEmptyWithoutItsFile) {
    TempDir dir;
    CExampleBook book(dir.Write("pairs.tsv", kPairs));
    EXPECT_FALSE(book.IsReady());  // nothing read until asked
    EXPECT_EQ(book.FindIfReady("stop", 1), std::nullopt);
    book.Prepare();
    EXPECT_EQ(book.Find("stop", 1).size(), 1u);
    EXPECT_TRUE(book.IsReady());
    EXPECT_EQ(book.FindIfReady("stop", 1)->size(), 1u);
    EXPECT_TRUE(book.IsAvailable());
    EXPECT_FALSE(book.HasWordNet());

    CExampleBook missing(dir.path() / "none.tsv", dir.path() / "no-wordnet");
    EXPECT_FALSE(missing.IsAvailable());
    EXPECT_TRUE(missing.Find("stop", 1).empty());
    CExampleBook folder(dir.path());  // a folder under the name
    EXPECT_FALSE(folder.IsAvailable());
}

// WordNet's lines as the system's files hold them: a licence indented at the top, then one synset
// a line ending in "| definition; "example"; ...".
void WriteWordNet(TempDir& dir) {
    std::filesystem::create_directory(dir.path() / "wordnet");
    const std::string licence = "  1 This software and database is being provided to you\n";
    dir.Write("wordnet/data.noun",
              licence +
                  "00000100 05 n 01 hope 0 000 | a feeling of expectation; \"in spite of "
                  "everything, he kept his hope alive\"; \"hope of a better life\"  \n"
                  "00000200 05 n 01 scar 0 000 | a mark left on the skin after a wound has "
                  "healed; \"the cut left a small scar on her knee\"  \n"
                  "00000300 05 n 01 unit 0 000 | any division of quantity; \"the metric unit of "
                  "length\"; \"The United Nations\"  \n");
    dir.Write("wordnet/index.noun", licence +
                                        "hope n 1 0 1 0 00000100  \n"
                                        "scar n 1 0 1 0 00000200  \n"
                                        "unit n 1 0 1 0 00000300  \n");
    dir.Write("wordnet/data.verb",
              licence +
                  "00000400 29 v 01 scar 0 000 | mark with a scar; \"the accident scarred her "
                  "face\"  \n"
                  "00000500 29 v 01 unite 0 000 | act in concert; \"the nations united\"  \n"
                  "00000600 29 v 01 go 0 000 | move; \"we went to the store yesterday\"  \n");
    dir.Write("wordnet/index.verb", licence +
                                        "scar v 1 0 1 0 00000400  \n"
                                        "unite v 1 0 1 0 00000500  \n"
                                        "go v 1 0 1 0 00000600  \n");
    dir.Write("wordnet/verb.exc", "scarred scar\nscarring scar\nwent go\n");
}

// WordNet: its phrases by the word's forms (irregular ones from its lists), its definitions by
// the part of speech asked for; nothing at all without its files.
TEST(WordNet, ExamplesDefinitionsAndIrregularForms) {
    TempDir dir;
    WriteWordNet(dir);
    const auto wordNet = CWordNet::Load(dir.path() / "wordnet");
    ASSERT_TRUE(wordNet);
    EXPECT_EQ(wordNet->ExampleCount(), 8u);
    struct Case {
        std::string word;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        // the word's own senses first; "scarred" is scar's (its list), never "scared"
        {"scar", {"the cut left a small scar on her knee", "the accident scarred her face"}},
        {"go", {"we went to the store yesterday"}},
        {"unit", {"the metric unit of length"}},  // not "The United Nations" nor "united"
        {"hope", {"hope of a better life", "in spite of everything, he kept his hope alive"}},
    };
    for (const Case& c : cases) {
        const auto found = wordNet->Find(c.word, 5);
        EXPECT_EQ(EnglishOf(found), c.expected) << c.word;
        for (const auto& sentence : found) {
            EXPECT_TRUE(sentence.chinese.empty());  // WordNet has no translations
        }
    }
    EXPECT_EQ(wordNet->Definitions("scar", WordClass::Verb), std::vector<std::string>{"mark with a scar"});
    EXPECT_EQ(wordNet->Definitions("SCAR", WordClass::Noun),
              std::vector<std::string>{"a mark left on the skin after a wound has healed"});
    EXPECT_EQ(wordNet->Definitions("scar", WordClass::None).size(), 2u);
    EXPECT_TRUE(wordNet->Definitions("hope", WordClass::Verb).empty());
    EXPECT_FALSE(CWordNet::Load(dir.path() / "none"));
}

// The pairs first, with their translations; WordNet fills what they leave, never repeating one.
TEST(ExampleBook, WordNetComesAfterThePairs) {
    TempDir dir;
    WriteWordNet(dir);
    CExampleBook book(dir.Write("pairs.tsv", "The accident scarred her face.\t事故使她的脸留下伤疤。\t#1\n"
                                             "He has a scar.\t他有一道伤疤。\t#2\n"),
                      dir.path() / "wordnet");
    const auto found = book.Find("scar", 5);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(EnglishOf(found), (std::vector<std::string>{"The accident scarred her face.",
                                                          "He has a scar.",
                                                          "the cut left a small scar on her knee"}));
    EXPECT_FALSE(found[0].chinese.empty());
    EXPECT_TRUE(found[2].chinese.empty());
    EXPECT_TRUE(book.HasWordNet());
    // Irregular forms come from WordNet's lists for the dictation's blanks too.
    EXPECT_EQ(book.Blanked("We went home.", "go"), "We ____ home.");
}

TEST(PartOfSpeech, TheFirstMarkOfAMeaning) {
    struct Case {
        const char* meaningUtf8;
        WordClass wordClass;
    };
    const std::vector<Case> cases = {
        {"n.单位", WordClass::Noun},
        {"vt.放弃; vi.屈服", WordClass::Verb},
        {"v. 收集", WordClass::Verb},
        {"adj.好的", WordClass::Adjective},
        {"a.好的", WordClass::Adjective},
        {"ADV. 很", WordClass::Adverb},
        {"prep.在...之上", WordClass::Other},
        {"单位 n.", WordClass::None},  // the Chinese came first
        {"", WordClass::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FirstWordClass(Utf8ToGbk(c.meaningUtf8).value()), c.wordClass) << c.meaningUtf8;
    }
}

TEST(ExampleBook, TheShippedFileIsBesideTheProgram) {
    // The build folder is laid out as an installation is.
    CExampleBook book(CExampleBook::InstalledFile());
    ASSERT_TRUE(book.IsAvailable()) << CExampleBook::InstalledFile();
    EXPECT_GT(book.Index().PairCount(), 20000u);
    const auto found = book.Find("abandon", 2);
    ASSERT_FALSE(found.empty());
    for (const auto& sentence : found) {
        EXPECT_NE(GbkToUtf8(sentence.english).find("abandon"), std::string::npos);
        EXPECT_FALSE(sentence.chinese.empty());
    }
}

}  // namespace
}  // namespace verbamatic
