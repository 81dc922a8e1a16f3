/*
 * Drives the dictation dialog through its widgets, found by object name, and checks what it shows,
 * says and grades. The fixture offers three words, one of them a phrase; speech ends up in an
 * event log, grades in FakeHost, and the clock stands still. A test starts a round, types, skips
 * or asks for a hint, then reads the labels, the reviews and the log. Said empties the log as it
 * reads, so the order of steps decides which speech a check sees. The full-width and empty-round
 * tests build a dialog of their own and call it directly.
 */
#include <gtest/gtest.h>

#include <thread>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "DictationDialog.h"
#include "TempDir.h"
#include "PlaybackFakes.h"

namespace verbamatic {
namespace {

using test::EventLog;
using test::FakePlaybackSpeaker;

// With time standing still no answer is slow: a first answer without help grades Easy, and the
// summary shows 0:00.
class FixedClock : public IDictationClock {
public:
    std::chrono::milliseconds Now() const override { return std::chrono::milliseconds(1000); }
};

class ListSource : public IDictationSource {
public:
    explicit ListSource(std::vector<DictationWord> words) : m_words(std::move(words)) {}
    // Hands out each word once, in order. Near the end the round is shorter than `count`, and
    // after it empty, so a further round of the same words cannot come from here.
    std::vector<DictationWord> Next(std::size_t count) override {
        std::vector<DictationWord> round;
        while (round.size() < count && m_next < m_words.size()) {
            round.push_back(m_words[m_next++]);
        }
        return round;
    }

private:
    std::vector<DictationWord> m_words;
    std::size_t m_next = 0;
};

class FakeHost : public IDictationHost {
public:
    // The review is noted before `keeps` is returned, so `reviews` also shows the grades that the
    // host claims it could not keep.
    bool KeepReview(const DictationWord& word, Grade grade) override {
        reviews.emplace_back(word.word, grade);
        return keeps;
    }
    bool ReadsMeaning() const override { return true; }
    bool ReadsKinds() const override { return true; }
    std::vector<std::pair<std::string, Grade>> reviews;
    bool keeps = true;
};

class Dictation : public ::testing::Test {
protected:
    Dictation()
        : speaker(log),
          source({{"apple", "", "n. apple"}, {"look after", "", "phr. care"}, {"pear", "", "n. pear"}}),
          dialog(QStringLiteral("three.lib"), source, host, speaker, clock, 10) {
        // Keyboard focus takes hold only in an active window, so the constructor waits for that
        // before a test sends keys.
        dialog.show();
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    // gtest's ASSERT macros work only in functions returning void, so a wrong name is reported
    // here and null still goes back to the caller.
    template <typename T>
    T* Child(const char* name) {
        auto* child = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // Replaces what is in the box and presses Enter there, as a learner would. With an empty text
    // it is Enter alone.
    void Type(const char* text) {
        auto* answer = Child<QLineEdit>("answer");
        answer->clear();
        QTest::keyClicks(answer, QString::fromUtf8(text));
        QTest::keyClick(answer, Qt::Key_Return);
    }
    // Waits for the speech to finish before reading, then clears the log, so each call gives only
    // what was said since the last one. Speech a test does not care about must be drained this
    // way, or it turns up in the next check.
    std::vector<std::string> Said() {
        dialog.WaitUntilQuiet();
        auto events = log.Events();
        log.Clear();
        return events;
    }

    // The order matters: the speaker needs the log, and the dialog, built last and destroyed
    // first, is handed the source, host, speaker and clock.
    EventLog log;
    FakePlaybackSpeaker speaker;
    FixedClock clock;
    ListSource source;
    FakeHost host;
    CDictationDialog dialog;
};

// A round as the learner goes through it: right at once, wrong then right, a replay; the end
// names the words to practise, and another round asks them again, with a hint.
TEST_F(Dictation, ARoundFromStartToEnd) {
    EXPECT_EQ(Child<QComboBox>("roundSize")->currentText(), QStringLiteral("10"));
    QTest::mouseClick(Child<QPushButton>("start"), Qt::LeftButton);
    auto* answer = Child<QLineEdit>("answer");
    EXPECT_TRUE(answer->inputMethodHints().testFlag(Qt::ImhLatinOnly))
        << "input methods are asked for Latin letters";
    EXPECT_EQ(Said(), (std::vector<std::string>{"english apple", "meaning n. apple"}));
    EXPECT_EQ(Child<QLabel>("progress")->text(), QString::fromUtf8("第 1 / 3 个"));

    // Neither the capital nor the trailing space counts, so this is right at the first try and the
    // round moves on.
    Type("Apple ");
    EXPECT_EQ(Child<QLabel>("progress")->text(), QString::fromUtf8("第 2 / 3 个"));
    EXPECT_TRUE(Child<QLabel>("feedback")->text().isEmpty())
        << "nothing of the word before under the next one's counter";
    EXPECT_EQ(answer->placeholderText(), QString::fromUtf8("✔ 正确: apple"))
        << "acknowledged in the empty answer box";
    EXPECT_EQ(Said(), (std::vector<std::string>{"english look after", "meaning phr. care"}));

    // A hyphen in place of the space is a mistake. The word stays up until it is typed right, and
    // that correction does not lift its grade.
    Type("look-after");
    const QString marked = Child<QLabel>("feedback")->text();
    EXPECT_TRUE(marked.contains(QStringLiteral("color:#d01010"))) << marked.toStdString();
    EXPECT_EQ(Child<QLabel>("hint")->text(), QString::fromUtf8("你写的: look-after    词意: phr. care"))
        << "the attempt and the meaning beside the right spelling";
    EXPECT_EQ(Said(), (std::vector<std::string>{"refuse spelling look after",
                                                "english look after"}))
        << "a phrase is said again rather than spelled";
    EXPECT_EQ(Child<QLabel>("progress")->text(), QString::fromUtf8("第 2 / 3 个"))
        << "typed once right before going on";
    Type("look after");
    // Drops what was said on reaching pear; otherwise the check after the replay would find the
    // word and its meaning twice.
    Said();

    QTest::mouseClick(Child<QPushButton>("replay"), Qt::LeftButton);
    EXPECT_EQ(Said(), (std::vector<std::string>{"english pear", "meaning n. pear"}));
    Type("pear");
    EXPECT_TRUE(dialog.Round()->Finished()) << "Enter on the last answer starts no other round";

    // One review for each word: unaided is Easy, wrong at first is Again though corrected later,
    // and right after a replay is Hard. Only apple counts as right at once, which leaves two to
    // practise.
    EXPECT_EQ(host.reviews, (std::vector<std::pair<std::string, Grade>>{
                                {"apple", Grade::Easy}, {"look after", Grade::Again},
                                {"pear", Grade::Hard}}));
    EXPECT_TRUE(Child<QLabel>("summary")->text().startsWith(
        QString::fromUtf8("第一次就写对 1 / 3 个, 用时 0:00.")))
        << Child<QLabel>("summary")->text().toStdString();
    EXPECT_EQ(Child<QListWidget>("practise")->count(), 2);

    // The source is used up by now, so these two words can only come from the round just ended.
    QTest::mouseClick(Child<QPushButton>("again"), Qt::LeftButton);
    ASSERT_NE(dialog.Round(), nullptr);
    EXPECT_EQ(dialog.Round()->Size(), 2u) << "the words to practise";
    QTest::mouseClick(Child<QPushButton>("hintButton"), Qt::LeftButton);
    EXPECT_EQ(Child<QLabel>("hint")->text(), QString::fromUtf8("phr. care  (首字母 l)"));
    QTest::mouseClick(Child<QPushButton>("skip"), Qt::LeftButton);
    EXPECT_EQ(host.reviews.back(), (std::pair<std::string, Grade>{"look after", Grade::Again}));
}

// 提示 with example sentences: the first example of the word, the word blanked in whatever form
// it takes, with its translation; a word without examples has the meaning and letter only.
TEST_F(Dictation, TheHintShowsAnExampleWithTheWordBlanked) {
    test::TempDir dir;
    CExampleBook book(dir.Write("pairs.tsv",
                                "She ate two apples.\t她吃了两个苹果。\t#1\n"
                                "Look after him.\t照顾他。\t#2\n"));
    dialog.SetExamples(&book);
    // The hints below quote the book's sentences, so the round must not start before the book is
    // ready.
    while (!book.IsReady()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    QTest::mouseClick(Child<QPushButton>("start"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>("hintButton"), Qt::LeftButton);
    // The plural is blanked whole: "apples" leaves "____" and not "____s", which would give part
    // of the answer away.
    EXPECT_EQ(Child<QLabel>("hint")->text(),
              QString::fromUtf8("n. apple  (首字母 a)\n例句: She ate two ____.  她吃了两个苹果。"));
    Type("apple");
    QTest::mouseClick(Child<QPushButton>("hintButton"), Qt::LeftButton);
    // The phrase is found despite the sentence's capital letter, and its two words become a single
    // blank.
    EXPECT_EQ(Child<QLabel>("hint")->text(),
              QString::fromUtf8("phr. care  (首字母 l)\n例句: ____ him.  照顾他。"));
    Type("look after");
    QTest::mouseClick(Child<QPushButton>("hintButton"), Qt::LeftButton);
    EXPECT_EQ(Child<QLabel>("hint")->text(), QString::fromUtf8("n. pear  (首字母 p)"));
}

// Enter in the round-size list starts the round, as on the start button.
TEST_F(Dictation, EnterInTheRoundSizeStarts) {
    auto* size = Child<QComboBox>("roundSize");
    size->setFocus();
    // One step down from the initial 10 selects 20. The counter still says 3, as the source has no
    // more words.
    QTest::keyClick(size, Qt::Key_Down);
    QTest::keyClick(size, Qt::Key_Return);
    ASSERT_NE(dialog.Round(), nullptr);
    EXPECT_EQ(dialog.RoundSize(), 20);
    EXPECT_EQ(Child<QLabel>("progress")->text(), QString::fromUtf8("第 1 / 3 个"));
    Said();
}

// 跳过 shows the word passed over, its spelling and meaning, and goes on only at Enter (or 跳过
// again): the learner sees what it was.
TEST_F(Dictation, ASkippedWordIsShownBeforeGoingOn) {
    QTest::mouseClick(Child<QPushButton>("start"), Qt::LeftButton);
    Said();
    QTest::mouseClick(Child<QPushButton>("skip"), Qt::LeftButton);
    const QString shown = Child<QLabel>("feedback")->text();
    EXPECT_TRUE(shown.contains(QStringLiteral("apple")) && shown.contains(QStringLiteral("n. apple")))
        << shown.toStdString();
    EXPECT_EQ(Child<QLabel>("progress")->text(), QString::fromUtf8("第 1 / 3 个"));
    EXPECT_EQ(host.reviews.back(), (std::pair<std::string, Grade>{"apple", Grade::Again}));
    EXPECT_TRUE(Said().empty()) << "the next word waits";
    // Enter on an empty box only leaves the word shown; it is not taken as a wrong answer and adds
    // no review.
    Type("");
    EXPECT_EQ(Child<QLabel>("progress")->text(), QString::fromUtf8("第 2 / 3 个"));
    EXPECT_EQ(Said(), (std::vector<std::string>{"english look after", "meaning phr. care"}));
    // The first click grades the word and shows it, the second goes on to pear. With apple that
    // makes two reviews from three clicks.
    QTest::mouseClick(Child<QPushButton>("skip"), Qt::LeftButton);
    EXPECT_TRUE(Child<QLabel>("feedback")->text().contains(QStringLiteral("look after")));
    QTest::mouseClick(Child<QPushButton>("skip"), Qt::LeftButton);
    EXPECT_EQ(Child<QLabel>("progress")->text(), QString::fromUtf8("第 3 / 3 个"));
    EXPECT_EQ(host.reviews.size(), 2u) << "the second 跳过 only went on";
    Said();
}

// What a Chinese input method types in its full-width mode counts as the letters it stands for.
TEST(DictationFullWidth, FullWidthFormsAreTheirLetters) {
    EventLog log;
    FakePlaybackSpeaker speaker(log);
    FixedClock clock;
    struct Case {
        const char* word;
        const char* typed;
    };
    const std::vector<Case> cases = {
        {"apple", "ａｐｐｌｅ"},
        {"Apple", "ＡＰＰＬＥ"},
        {"look after", "look　after"},   // the full-width space
        {"don't", "don＇t"},             // the full-width apostrophe
        {"don't", "don’t"},              // the typographic one
        {"T-shirt", "Ｔ－ｓｈｉｒｔ"},
    };
    std::vector<DictationWord> words;
    for (const Case& c : cases) {
        // The words keep the order of the cases, and all six fit in a round of 10, so each typed
        // text meets its own word.
        words.push_back({c.word, "", "m"});
    }
    ListSource source(words);
    FakeHost host;
    CDictationDialog dialog(QStringLiteral("x"), source, host, speaker, clock, 10);
    dialog.StartRound();
    auto* answer = dialog.findChild<QLineEdit*>(QStringLiteral("answer"));
    for (const Case& c : cases) {
        answer->setText(QString::fromUtf8(c.typed));
        dialog.Answer();
        ASSERT_FALSE(host.reviews.empty()) << c.typed;
        // Any grade but Again means the text was taken as right. A wrong answer would also hold
        // the dialog on its word and put the cases after it out of step.
        EXPECT_NE(host.reviews.back().second, Grade::Again) << c.typed;
    }
    dialog.WaitUntilQuiet();
}

// A record that cannot keep the answers: the dictation goes on and says so once.
TEST_F(Dictation, WithoutARecordItRunsUnscheduled) {
    // Set before the round starts, so that the very first review already fails to be kept.
    host.keeps = false;
    QTest::mouseClick(Child<QPushButton>("start"), Qt::LeftButton);
    Type("apple");
    EXPECT_EQ(Child<QLabel>("notice")->text(), QString::fromUtf8("学习记录无法写入, 这次听写不安排复习."));
    EXPECT_EQ(dialog.Round()->Index(), 1u);
    Said();
}

// Nothing left to ask: the end page says so, with nothing to go on with.
TEST(DictationEmpty, AnEmptyRoundSaysSo) {
    EventLog log;
    FakePlaybackSpeaker speaker(log);
    FixedClock clock;
    // The source does give a word, but one without letters is not asked, so the round comes out
    // empty all the same.
    ListSource source({{"123", "", "a number"}});
    FakeHost host;
    CDictationDialog dialog(QStringLiteral("x"), source, host, speaker, clock, 20);
    dialog.StartRound();
    auto* summary = dialog.findChild<QLabel*>(QStringLiteral("summary"));
    EXPECT_EQ(summary->text(), QString::fromUtf8("没有可以听写的单词了."));
    EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("again"))->isEnabled());
}

}  // namespace
}  // namespace verbamatic
