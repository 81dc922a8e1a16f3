#include <gtest/gtest.h>

#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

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
    std::string pairs;
    for (int i = 1; i <= 4; ++i) {
        pairs += "Run " + std::string(i, 'x') + ".\t跑" + std::to_string(i) + "。\t#\n";
    }
    pairs += "We run to the big red house.\t我们跑向那座红房子。\t#\n";  // the sixth: left out
    pairs += "I <b>run</b>\x1b fast.\t我跑\x07得快。\t#\n";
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
    EXPECT_EQ(Child<QLabel>(dialog, "example1")->text(), QStringLiteral("Run x."));
    EXPECT_EQ(Child<QLabel>(dialog, "example5")->text(), QStringLiteral("I <b>run</b> fast."));
    EXPECT_EQ(Child<QLabel>(dialog, "example5")->textFormat(), Qt::PlainText);
    EXPECT_EQ(Child<QLabel>(dialog, "translation5")->text(), QStringLiteral("我跑得快。"));
    EXPECT_EQ(examples->findChild<QLabel*>(QStringLiteral("example6")), nullptr);

    EXPECT_EQ(Child<QToolButton>(dialog, "speakExample5")->shortcut(),
              QKeySequence(Qt::ALT | Qt::Key_5));
    Child<QToolButton>(dialog, "speakExample2")->click();
    dialog.WaitUntilQuiet();
    EXPECT_EQ(log.Events(), (std::vector<std::string>{"example Run xx.",
                                                      "translation " + G("跑2。")}));

    // A failing English engine costs the sentence, not its translation.
    log.Clear();
    speaker.englishFails = true;
    Child<QToolButton>(dialog, "speakExample3")->click();
    dialog.WaitUntilQuiet();
    EXPECT_EQ(log.Events(), (std::vector<std::string>{"example fails Run xxx.",
                                                      "translation " + G("跑3。")}));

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

}  // namespace
}  // namespace verbamatic
