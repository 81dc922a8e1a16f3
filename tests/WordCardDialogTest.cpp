#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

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
    CWordCardDialog dialog(card, lib.path(), host, speaker);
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
    // 例句 has its place on the card, hidden while there is none to show.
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

}  // namespace
}  // namespace verbamatic
