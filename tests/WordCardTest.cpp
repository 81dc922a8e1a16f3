#include <gtest/gtest.h>

#include <algorithm>

#include "GbkCodec.h"
#include "TempDir.h"
#include "WordCard.h"

namespace verbamatic {
namespace {

using test::TempDir;

std::string G(std::string_view utf8) {
    return Utf8ToGbk(utf8).value();
}

// Every library in Lib gives its meaning, the graded lists first and easiest first; what is no
// library (another file, a folder named .lib, a file that cannot be read) is passed over; a line a
// library holds twice gives its meaning once.
TEST(WordCard, MeaningsFromEveryLibraryGradedListsFirst) {
    TempDir lib;
    lib.Write("我的.lib", G("[W]Apple[M]我的苹果\r\n[W]pear[M]梨\r\n[W]apple[M]我的苹果\r\n"));
    lib.Write("四级.lib",
              G("[W]apple[T]'1pl[M]n. 苹果\r\n[W]apple [M]n. 苹果树\r\n"));
    lib.Write("初中.lib", G("[W]banana[M]香蕉\r\n[W]  APPLE[M]n. 苹果\x01\r\n"));
    lib.Write("SAT.lib", G("[W]apples[M]苹果们\r\n"));
    lib.Write("notes.txt", "[W]apple[M]not a library\r\n");
    std::filesystem::create_directory(lib.path() / "folder.lib");

    const auto meanings = FindInLibraries(lib.path(), "apple");
    ASSERT_EQ(meanings.size(), 4u);
    EXPECT_EQ(meanings[0], (LibraryMeaning{"初中", "", G("n. 苹果\x01")}));
    EXPECT_EQ(meanings[1].library, "四级");
    EXPECT_EQ(meanings[2].library, "四级");
    EXPECT_EQ(meanings[3], (LibraryMeaning{"我的", "", G("我的苹果")}));

    WordCard card;
    card.word = "apple";
    TakeMeanings(card, meanings);
    EXPECT_EQ(card.gradedLists, (std::vector<std::string>{"初中", "四级"}));
    EXPECT_EQ(card.phonetic, meanings[1].phonetic);  // the first transcription a library has
    EXPECT_FALSE(card.phonetic.empty());

    EXPECT_TRUE(FindInLibraries(lib.path(), "cherry").empty());
    EXPECT_TRUE(FindInLibraries(lib.path(), "   ").empty());
    EXPECT_TRUE(FindInLibraries(lib.path() / "missing", "apple").empty());
}

// The same meaning from several libraries is listed once, with every library that gives it, in
// the card's order; spacing and control characters make no other meaning.
TEST(WordCard, EachMeaningOnceWithItsLibraries) {
    struct Case {
        const char* what;
        std::vector<LibraryMeaning> found;
        std::vector<CardMeaning> listed;
    };
    const std::vector<Case> cases{
        {"none", {}, {}},
        {"one library",
         {{"四级", "", G("n. 意图，目的")}},
         {{{"四级"}, G("n. 意图，目的")}}},
        {"two lists, one meaning, another beside",
         {{"四级", "", G("n. 意图，目的")},
          {"考研", "", G("n. 意图，目的")},
          {"考研", "", G("n. 意向")},
          {"我的", "", G("  n.  意图，目的\x01")}},
         {{{"四级", "考研", "我的"}, G("n. 意图，目的")}, {{"考研"}, G("n. 意向")}}},
        {"one library twice with it",
         {{"四级", "", G("adj. 慷慨的")}, {"四级", "", G("adj. 慷慨的 ")}},
         {{{"四级"}, G("adj. 慷慨的")}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DistinctMeanings(c.found), c.listed) << c.what;
    }
    WordCard card;
    TakeMeanings(card, cases[2].found);
    EXPECT_EQ(card.distinctMeanings, cases[2].listed);
    EXPECT_EQ(card.meanings.size(), 4u) << "the first meaning is still what a mark keeps";
}

TEST(WordCard, TheLearnersStateFromTheRecord) {
    EXPECT_EQ(ReadWordState(nullptr, "apple"), WordState{});

    TempDir dir;
    auto record = CLearnerRecord::Open(dir.path() / "record.sqlite");
    ASSERT_TRUE(record);
    EXPECT_EQ(ReadWordState(record.get(), "apple"), (WordState{true, WordMark::None, 0, {}, false}));

    ASSERT_TRUE(record->SetMark({"apple", "", "n.", WordMark::New, 100}, 100));
    EXPECT_EQ(ReadWordState(record.get(), "Apple"), (WordState{true, WordMark::New, 0, {}, true}));

    ReviewEntry review{"apple", "", "n.", 200, Grade::Good, std::nullopt, {3.0, 5.0}, 3, 5};
    ASSERT_TRUE(record->SaveReview(review));
    review.at = 300;
    review.dueDayNumber = 9;
    ASSERT_TRUE(record->SaveReview(review));
    const WordState reviewed = ReadWordState(record.get(), "apple");
    EXPECT_EQ(reviewed.reviews, 2);
    EXPECT_EQ(reviewed.dueDayNumber, 9);
    EXPECT_FALSE(reviewed.dueNow);  // reviewed since it was marked new

    ASSERT_TRUE(record->SetMark({"apple", "", "n.", WordMark::Known, 400}, 400));
    EXPECT_EQ(ReadWordState(record.get(), "apple").mark, WordMark::Known);
}

// The card shows up to five examples, those of a learner's length first, and the one that
// playback reads is its first.
TEST(WordCard, ExamplesBestFirstReadAloudOnesLeading) {
    TempDir dir;
    const auto file = dir.Write("eng-cmn.tsv",
                                "They ran home.\t他们跑回家。\t#1\n"
                                "Run!\t快跑！\t#2\n"
                                "He runs every morning.\t他每天早上跑步。\t#3\n"
                                "We run.\t我们跑。\t#4\n"
                                "I like running in the park.\t我喜欢在公园跑步。\t#5\n"
                                "Don't run in the hall.\t别在走廊里跑。\t#6\n"
                                "Running is fun.\t跑步很有趣。\t#7\n");
    CExampleBook book(file);
    const auto examples = FindExamples(book, "Run");
    std::vector<std::string> english;
    for (const ExampleSentence& example : examples) {
        english.push_back(example.english);
    }
    EXPECT_EQ(english, (std::vector<std::string>{"Don't run in the hall.",
                                                 "I like running in the park.",
                                                 "He runs every morning.", "Running is fun.",
                                                 "We run."}));
    EXPECT_EQ(examples[0].chinese, G("别在走廊里跑。"));
    const auto readAloud = book.Find("run", 1);
    EXPECT_TRUE(std::equal(readAloud.begin(), readAloud.end(), examples.begin()));

    EXPECT_TRUE(FindExamples(book, G("跑")).empty());
    EXPECT_TRUE(FindExamples(book, "12").empty());
    CExampleBook missing(dir.path() / "missing.tsv");
    EXPECT_TRUE(FindExamples(missing, "run").empty());
}

}  // namespace
}  // namespace verbamatic
