#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DictationRound.h"

namespace verbamatic {
namespace {

using namespace std::chrono_literals;

class FakeClock : public IDictationClock {
public:
    std::chrono::milliseconds Now() const override { return now; }
    std::chrono::milliseconds now{1000};
};

std::string Marks(const std::vector<bool>& misspelt) {
    std::string marks;
    for (const bool wrong : misspelt) {
        marks += wrong ? '^' : '.';
    }
    return marks;
}

TEST(Spelling, CaseAndOuterSpacesDoNotCountTheRestDoes) {
    struct Case {
        const char* typed;
        const char* word;
        bool matches;
    };
    const Case cases[] = {
        {"apple", "apple", true},       {"  Apple\t", "apple", true},
        {"APPLE", "Apple", true},       {"look after", "look after", true},
        {"lookafter", "look after", false}, {"look  after", "look after", false},
        {"well known", "well-known", false}, {"dont", "don't", false},
        {"", "a", false},               {"apples", "apple", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpellingMatches(c.typed, c.word), c.matches) << c.typed << " / " << c.word;
    }
}

// The letters of the right spelling that were wrong or left out are marked.
TEST(Spelling, WrongAndMissingLettersAreMarked) {
    struct Case {
        const char* typed;
        const char* word;
        const char* marks;
    };
    const Case cases[] = {
        {"recieve", "receive", "...^^.."},  // two letters swapped
        {"aple", "apple", ".^..."},          // one left out
        {"", "cat", "^^^"},                  // nothing typed
        {"cat", "cat", "..."},
        {"Kat", "cat", "^.."},
        {"look-after", "look after", "....^....."},
        {"catt", "cat", "..^"},              // one too many: its neighbour is marked
        {"xcat", "cat", "^.."},
        {"dog", " dog ", "....."},           // the word's own outer spaces are never marked
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Marks(MisspeltLetters(c.typed, c.word)), c.marks) << c.typed << " / " << c.word;
    }
    // A long phrase against nonsense: every letter accounted for, nothing out of range.
    const std::string phrase(300, 'a');
    EXPECT_EQ(MisspeltLetters("zzz", phrase).size(), phrase.size());
}

// Answers in, grades out: every way through a word.
TEST(DictationRound, GradesFollowTheAnswers) {
    FakeClock clock;
    CDictationRound round({{"one", "", "1"},
                           {"123", "", "a number: left out"},
                           {"two", "", "2"},
                           {"three", "", "3"},
                           {"four", "", "4"},
                           {"five", "", "5"},
                           {"six", "", "6"}},
                          clock);
    ASSERT_EQ(round.Size(), 6u) << "a word without a letter is not asked";

    // one: right at once, quickly: Easy.
    clock.now += 2s;
    EXPECT_EQ(round.Submit("One").outcome, CDictationRound::Outcome::Right);
    // two: right, but slowly: Good.
    clock.now += 10s;
    EXPECT_EQ(round.Submit("two").outcome, CDictationRound::Outcome::Right);
    // three: replayed first: Hard.
    round.Replay();
    EXPECT_EQ(round.Submit("three").outcome, CDictationRound::Outcome::Right);
    // four: a hint (the meaning and the first letter): Hard.
    const auto hint = round.TakeHint();
    EXPECT_EQ(hint.meaning, "4");
    EXPECT_EQ(hint.firstLetter, 'f');
    EXPECT_EQ(round.Submit("four").outcome, CDictationRound::Outcome::Right);
    // five: wrong, still wrong, then right: Again, and only then the next word.
    const auto wrong = round.Submit("fiv");
    EXPECT_EQ(wrong.outcome, CDictationRound::Outcome::Wrong);
    EXPECT_EQ(Marks(wrong.misspelt), "...^");
    EXPECT_TRUE(round.Correcting());
    EXPECT_EQ(round.Current().word, "five");
    EXPECT_EQ(round.Submit("fibe").outcome, CDictationRound::Outcome::StillWrong);
    EXPECT_EQ(round.Submit("five").outcome, CDictationRound::Outcome::Corrected);
    // six: skipped: Again.
    clock.now += 5s;
    round.Skip();

    ASSERT_TRUE(round.Finished());
    std::vector<Grade> grades;
    for (const auto& result : round.Results()) {
        grades.push_back(result.grade);
    }
    EXPECT_EQ(grades, (std::vector{Grade::Easy, Grade::Good, Grade::Hard, Grade::Hard,
                                   Grade::Again, Grade::Again}));
    EXPECT_EQ(round.RightAtFirstTry(), 2u) << "one and two: three and four had help";
    EXPECT_EQ(round.Elapsed(), 17s);
    std::vector<std::string> practise;
    for (const auto& word : round.WordsToPractise()) {
        practise.push_back(word.word);
    }
    EXPECT_EQ(practise, (std::vector<std::string>{"three", "four", "five", "six"}));
    EXPECT_EQ(round.Submit("anything").outcome, CDictationRound::Outcome::StillWrong)
        << "nothing after the end";
}

TEST(DictationRound, AnEmptyRoundIsFinishedAtOnce) {
    FakeClock clock;
    EXPECT_TRUE(CDictationRound({}, clock).Finished());
    EXPECT_TRUE(CDictationRound({{"...", "", ""}, {"42", "", ""}}, clock).Finished());
}

}  // namespace
}  // namespace verbamatic
