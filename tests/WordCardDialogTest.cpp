#include <gtest/gtest.h>

#include <filesystem>

#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "CmuTranscriber.h"
#include "GbkCodec.h"
#include "PlaybackFakes.h"
#include "TempDir.h"
#include "WordCardDialog.h"

namespace verbamatic {
namespace {

using test::EventLog;
using test::FakePlaybackSpeaker;
using test::TempDir;

class FakeCardHost : public IWordCardHost {
public:
    bool MarkWord(const MarkedWord& word) override {
        marked.push_back(word);
        state.mark = word.mark;
        return true;
    }
    WordState StateOf(std::string_view) const override { return state; }
    std::vector<MarkedWord> marked;
    WordState state{true, WordMark::None, 2, 86400 * 400, false};
};

std::string G(std::string_view utf8) {
    return Utf8ToGbk(utf8).value();
}

template <typename T>
T* Child(QWidget& parent, const char* name) {
    auto* found = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// The card is up at once; the meanings follow from the libraries, and its buttons speak and
// mark the word.
TEST(WordCardDialog, ShowsTheWordItsMeaningsAndItsStateAndMarksIt) {
    TempDir lib;
    lib.Write("四级.lib", Utf8ToGbk("[W]apple[M]n. 苹果\x1b\r\n").value());
    lib.Write("托福.lib", Utf8ToGbk("[W]Apple[M]n. 苹果树\r\n").value());
    EventLog log;
    FakePlaybackSpeaker speaker(log);
    FakeCardHost host;
    WordCard card;
    card.word = "apple";
    card.transcription = "ˈæpəl";
    card.state = host.state;
    CWordCardDialog dialog(card, lib.path(), nullptr, host, speaker);
    QSignalSpy arrived(&dialog, &CWordCardDialog::MeaningsArrived);
    dialog.show();
    EXPECT_EQ(Child<QLabel>(dialog, "transcription")->text(), QStringLiteral("[ˈæpəl]"));
    EXPECT_TRUE(Child<QLabel>(dialog, "state")->text().contains(QStringLiteral("复习 2 次")));

    ASSERT_TRUE(arrived.count() > 0 || arrived.wait(5000));
    const QString meanings = Child<QLabel>(dialog, "meanings")->text();
    EXPECT_TRUE(meanings.contains(QStringLiteral("四级")));
    EXPECT_TRUE(meanings.contains(QStringLiteral("苹果树")));
    EXPECT_LT(meanings.indexOf(QStringLiteral("四级")), meanings.indexOf(QStringLiteral("托福")));
    EXPECT_FALSE(meanings.contains(QChar(0x1b)));  // control characters are left out
    EXPECT_EQ(Child<QLabel>(dialog, "graded")->text(), QStringLiteral("等级词表: 四级 · 托福"));
    // Without example sentences to look in, the card has no 例句.
    EXPECT_FALSE(Child<QGroupBox>(dialog, "examples")->isVisible());

    Child<QPushButton>(dialog, "speak")->click();
    dialog.WaitUntilQuiet();
    EXPECT_EQ(log.Events(), (std::vector<std::string>{"english apple"}));

    Child<QPushButton>(dialog, "new")->click();
    ASSERT_EQ(host.marked.size(), 1u);
    EXPECT_EQ(host.marked[0].word, "apple");
    EXPECT_EQ(host.marked[0].mark, WordMark::New);
    EXPECT_EQ(host.marked[0].meaning, Utf8ToGbk("n. 苹果\x1b").value());
    EXPECT_TRUE(Child<QLabel>(dialog, "state")->text().contains(QStringLiteral("生词")));
}

// Up to five examples with their translations, control characters left out and markup shown as
// text; each button says its sentence, then its translation. A word without examples says so.
TEST(WordCardDialog, ShowsExamplesAndSaysEachWithItsTranslation) {
    TempDir dir;
    // In the order chosen: a learner's length first, then fewer words; "Run!" is the sixth.
    std::string pairs;
    pairs += "Run!\t跑！\t#\n";
    pairs += "We run home.\t我们跑回家。\t#\n";
    pairs += "They run fast when it rains hard.\t跑4。\t#\n";
    pairs += "I run to school every day.\t跑3。\t#\n";
    pairs += "I <b>run</b>\x1b fast every morning.\t我跑\x07得快。\t#\n";
    pairs += "Dogs run in the park.\t跑1。\t#\n";
    CExampleBook book(dir.Write("eng-cmn.tsv", pairs));
    EventLog log;
    FakePlaybackSpeaker speaker(log);
    FakeCardHost host;
    WordCard card;
    card.word = "run";
    CWordCardDialog dialog(card, dir.path(), &book, host, speaker);
    QSignalSpy arrived(&dialog, &CWordCardDialog::ExamplesArrived);
    dialog.show();
    ASSERT_TRUE(arrived.count() > 0 || arrived.wait(5000));

    auto* examples = Child<QGroupBox>(dialog, "examples");
    EXPECT_TRUE(examples->isVisible());
    EXPECT_EQ(dialog.Card().examples.size(), kCardExampleCount);
    EXPECT_EQ(Child<QLabel>(dialog, "example1")->text(), QStringLiteral("Dogs run in the park."));
    EXPECT_EQ(Child<QLabel>(dialog, "example2")->text(),
              QStringLiteral("I <b>run</b> fast every morning."));
    EXPECT_EQ(Child<QLabel>(dialog, "example2")->textFormat(), Qt::PlainText);
    EXPECT_EQ(Child<QLabel>(dialog, "translation2")->text(), QStringLiteral("我跑得快。"));
    EXPECT_EQ(Child<QLabel>(dialog, "example5")->text(), QStringLiteral("We run home."));
    EXPECT_EQ(examples->findChild<QLabel*>(QStringLiteral("example6")), nullptr);

    EXPECT_EQ(Child<QToolButton>(dialog, "speakExample5")->shortcut(),
              QKeySequence(Qt::ALT | Qt::Key_5));
    Child<QToolButton>(dialog, "speakExample3")->click();
    dialog.WaitUntilQuiet();
    EXPECT_EQ(log.Events(), (std::vector<std::string>{"example I run to school every day.",
                                                      "translation " + G("跑3。")}));

    // A failing English engine costs the sentence, not its translation.
    log.Clear();
    speaker.englishFails = true;
    Child<QToolButton>(dialog, "speakExample4")->click();
    dialog.WaitUntilQuiet();
    EXPECT_EQ(log.Events(),
              (std::vector<std::string>{"example fails They run fast when it rains hard.",
                                        "translation " + G("跑4。")}));

    card.word = "swim";
    CWordCardDialog without(card, dir.path(), &book, host, speaker);
    QSignalSpy none(&without, &CWordCardDialog::ExamplesArrived);
    without.show();
    ASSERT_TRUE(none.count() > 0 || none.wait(5000));
    EXPECT_TRUE(Child<QGroupBox>(without, "examples")->isVisible());
    EXPECT_TRUE(without.Card().examples.empty());
    EXPECT_NE(Child<QGroupBox>(without, "examples")->findChild<QLabel*>(), nullptr);
}

// A meaning several libraries give is listed once, after all of them; the card is as high as
// what it shows, with no empty block between the meanings and the graded lists.
TEST(WordCardDialog, EachMeaningOnceAndTheCardAsHighAsItsContent) {
    TempDir lib;
    lib.Write("四级.lib", G("[W]intention[M]n. 意图，目的\r\n"));
    lib.Write("考研.lib", G("[W]intention[M]n. 意图，目的\r\n[W]intention[M]n. 意向\r\n"));
    lib.Write("我的.lib", G("[W]intention[M]n. 意图，目的\r\n"));
    EventLog log;
    FakePlaybackSpeaker speaker(log);
    FakeCardHost host;
    WordCard card;
    card.word = "intention";
    card.state = host.state;
    CWordCardDialog dialog(card, lib.path(), nullptr, host, speaker);
    QSignalSpy arrived(&dialog, &CWordCardDialog::MeaningsArrived);
    dialog.show();
    ASSERT_TRUE(arrived.count() > 0 || arrived.wait(5000));
    QTest::qWait(50);
    auto* meanings = Child<QLabel>(dialog, "meanings");
    const QString text = meanings->text();
    EXPECT_EQ(text.count(QStringLiteral("意图")), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("四级 · 考研 · 我的"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<b>考研</b>&nbsp;&nbsp;n. 意向")))
        << text.toStdString();

    auto* graded = Child<QLabel>(dialog, "graded");
    const int meaningsBottom = meanings->mapTo(&dialog, QPoint(0, meanings->height())).y();
    const int gradedTop = graded->mapTo(&dialog, QPoint(0, 0)).y();
    EXPECT_LT(gradedTop - meaningsBottom, meanings->fontMetrics().height())
        << "no empty block under the meanings";
    EXPECT_GE(meanings->height(), meanings->heightForWidth(meanings->width()))
        << "every meaning in sight";
}

// The card opens beside the show box, not over it: under it where the screen has room, else
// above, else to a side; on the screen in any case.
TEST(WordCardDialog, OpensBesideTheShowBox) {
    const QRect screen(0, 0, 1024, 768);
    const QSize card(460, 300);
    struct Case {
        const char* what;
        QRect box;
        QPoint place;
    };
    const std::vector<Case> cases = {
        {"a box near the top: under it", {295, 76, 434, 26}, {295, 110}},
        {"a box near the bottom: above it", {100, 700, 434, 26}, {100, 392}},
        {"a box at the right edge: under it, on the screen", {800, 76, 434, 26}, {564, 110}},
        {"a box as high as the screen: beside it", {0, 0, 434, 700}, {442, 0}},
    };
    for (const Case& c : cases) {
        const QPoint place = CWordCardDialog::PlaceBeside(c.box, card, screen);
        EXPECT_EQ(place, c.place) << c.what;
        EXPECT_FALSE(QRect(place, card).intersects(c.box)) << c.what;
        EXPECT_TRUE(screen.contains(QRect(place, card))) << c.what;
    }
}

// For the upper lists: WordNet's English definitions of the part of speech the first meaning
// names, and its phrases after the pairs, each without a translation and said alone.
TEST(WordCardDialog, ShowsWordNetDefinitionsAndUntranslatedPhrases) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "wordnet");
    dir.Write("wordnet/data.noun",
              "00000100 05 n 01 scar 0 000 | a mark left on the skin after a wound has healed; "
              "\"the cut left a small scar on her knee\"  \n");
    dir.Write("wordnet/index.noun", "scar n 1 0 1 0 00000100  \n");
    dir.Write("wordnet/data.verb", "00000400 29 v 01 scar 0 000 | mark with a scar  \n");
    dir.Write("wordnet/index.verb", "scar v 1 0 1 0 00000400  \n");
    dir.Write("words.lib", G("[W]scar[M]v. 留下伤疤\r\n"));
    CExampleBook book(dir.Write("eng-cmn.tsv", "He has a scar on his arm.\t他手臂上有一道伤疤。\t#\n"),
                      dir.path() / "wordnet");
    EventLog log;
    FakePlaybackSpeaker speaker(log);
    FakeCardHost host;
    WordCard card;
    card.word = "scar";
    CWordCardDialog dialog(card, dir.path(), &book, host, speaker);
    QSignalSpy examplesArrived(&dialog, &CWordCardDialog::ExamplesArrived);
    QSignalSpy definitionsArrived(&dialog, &CWordCardDialog::DefinitionsArrived);
    dialog.show();
    ASSERT_TRUE(examplesArrived.count() > 0 || examplesArrived.wait(5000));
    ASSERT_TRUE(definitionsArrived.count() > 0 || definitionsArrived.wait(5000));

    // "v." first: the verb's sense alone.
    EXPECT_EQ(dialog.Card().definitions, std::vector<std::string>{"mark with a scar"});
    auto* definitions = Child<QLabel>(dialog, "definitions");
    EXPECT_TRUE(definitions->isVisible());
    EXPECT_TRUE(definitions->text().contains(QStringLiteral("mark with a scar")));
    EXPECT_FALSE(definitions->text().contains(QStringLiteral("wound")));

    ASSERT_EQ(dialog.Card().examples.size(), 2u);
    EXPECT_EQ(Child<QLabel>(dialog, "example2")->text(),
              QStringLiteral("the cut left a small scar on her knee"));
    EXPECT_FALSE(Child<QLabel>(dialog, "translation2")->isVisible());
    EXPECT_TRUE(Child<QLabel>(dialog, "translation1")->isVisible());
    Child<QToolButton>(dialog, "speakExample2")->click();
    dialog.WaitUntilQuiet();
    EXPECT_EQ(log.Events(),
              (std::vector<std::string>{"example the cut left a small scar on her knee"}));
}

}  // namespace
}  // namespace verbamatic

namespace verbamatic {
namespace {

class TranscribingHost : public FakeCardHost {
public:
    const ITranscriber* Transcriber() const override { return &transcriber; }
    CCmuTranscriber transcriber;
};

// A guess, made up for a word no dictionary knows.
class GuessingTranscriber : public ITranscriber {
public:
    std::string Transcribe(std::string_view) const override { return "ˈblɑkˌtʃen"; }
    Transcription TranscribeItem(std::string_view word, std::string_view) const override {
        return {Transcribe(word), true};
    }
};

// The card shows the transcription of the meaning it lists first, and a second one where the
// word's parts of speech are said otherwise; a library's own [T] as IPA; a guess lighter, saying
// so when pointed at.
TEST(WordCardDialog, TranscriptionsFollowTheMeaningsAndShowGuessesAsGuesses) {
    struct Case {
        const char* library;  // lines of 四级.lib, written as UTF-8 (a few GBK bytes may pass
                              // for UTF-8)
        const char* word;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"[W]record[M]n. 记录 v. 录音\r\n", "record", "n. [ˈrɛkɚd]  v. [rəˈkɔrd]"},
        {"[W]record[M]vt. 记录\r\n[W]record[M]n. 唱片\r\n", "record", "vt. [rəˈkɔrd]  n. [ˈrɛkɚd]"},
        {"[W]lead[M]n. 铅\r\n", "lead", "[lɛd]"},
        {"[W]apple[M]n. 苹果 adj. 苹果的\r\n", "apple", "[ˈæpəl]"},  // said alike: one
        {"[W]abandon[T]2'b9nd2n[M]v. 放弃\r\n", "abandon", "[əˈbændən]"},
    };
    for (const Case& c : cases) {
        TempDir lib;
        lib.Write("四级.lib", c.library);
        EventLog log;
        FakePlaybackSpeaker speaker(log);
        TranscribingHost host;
        WordCard card;
        card.word = c.word;
        card.transcription = "?";
        CWordCardDialog dialog(card, lib.path(), nullptr, host, speaker);
        QSignalSpy arrived(&dialog, &CWordCardDialog::MeaningsArrived);
        // Reading the dictionary of known words the first time takes a moment on a busy machine.
        ASSERT_TRUE(arrived.count() > 0 || arrived.wait(30000));
        QLabel* label = Child<QLabel>(dialog, "transcription");
        EXPECT_EQ(label->text(), QString::fromUtf8(c.shown)) << c.library;
        EXPECT_TRUE(label->toolTip().isEmpty()) << c.library;
    }

    TempDir lib;
    lib.Write("mine.lib", "[W]blockchain[M]n.\r\n");
    EventLog log;
    FakePlaybackSpeaker speaker(log);
    FakeCardHost sureHost;
    WordCard card;
    card.word = "blockchain";
    card.transcription = "ˈblɑkˌtʃen";
    CWordCardDialog sure(card, lib.path(), nullptr, sureHost, speaker);
    card.transcriptionGuessed = true;
    CWordCardDialog guessed(card, lib.path(), nullptr, sureHost, speaker);
    QLabel* sureLabel = Child<QLabel>(sure, "transcription");
    QLabel* guessedLabel = Child<QLabel>(guessed, "transcription");
    EXPECT_EQ(guessedLabel->toolTip(), QStringLiteral("推测的读音"));
    EXPECT_TRUE(sureLabel->toolTip().isEmpty());
    EXPECT_NE(guessedLabel->palette().color(QPalette::WindowText),
              sureLabel->palette().color(QPalette::WindowText));
    // Once the meanings are in, a guessing transcriber's answer keeps the tone.
    struct GuessingHost : FakeCardHost {
        const ITranscriber* Transcriber() const override { return &transcriber; }
        GuessingTranscriber transcriber;
    } guessingHost;
    card.transcriptionGuessed = false;
    CWordCardDialog looked(card, lib.path(), nullptr, guessingHost, speaker);
    QSignalSpy arrived(&looked, &CWordCardDialog::MeaningsArrived);
    ASSERT_TRUE(arrived.count() > 0 || arrived.wait(30000));
    EXPECT_EQ(Child<QLabel>(looked, "transcription")->toolTip(), QStringLiteral("推测的读音"));
}

}  // namespace
}  // namespace verbamatic

namespace verbamatic {
namespace {

// The card tells a mastered 生词 from one still to learn, and a word no longer 生词 has no 已掌握.
TEST(WordCardDialog, ShowsAMasteredWordAsMastered) {
    const struct {
        const char* name;
        WordMark mark;
        bool mastered;
        const char* shown;  // where the state line begins, after "状态: "
    } cases[] = {
        {"mastered", WordMark::New, true, "生词 · 已掌握 · 复习 5 次"},
        {"still to learn", WordMark::New, false, "生词 · 复习 5 次"},
        {"known", WordMark::Known, false, "认识 · 复习 5 次"},
    };
    TempDir lib;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EventLog log;
        FakePlaybackSpeaker speaker(log);
        FakeCardHost host;
        host.state = WordState{true, c.mark, 5, 86400 * 400, false, c.mastered};
        WordCard card;
        card.word = "apple";
        card.state = host.state;
        CWordCardDialog dialog(card, lib.path(), nullptr, host, speaker);
        dialog.show();
        const QString state = Child<QLabel>(dialog, "state")->text();
        EXPECT_TRUE(state.startsWith(QString::fromUtf8("状态: ") + QString::fromUtf8(c.shown)))
            << state.toStdString();
        dialog.WaitUntilQuiet();
    }
}

}  // namespace
}  // namespace verbamatic
