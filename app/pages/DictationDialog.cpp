/*
 * Runs a dictation round: a word is spoken, the learner types it, and CDictationRound judges the
 * answer. Three stacked pages carry it, by index: 0 start, 1 question, 2 end. StartRound takes
 * words and AskCurrent puts one to the learner; Answer or SkipWord gets it graded, KeepGrade hands
 * the grade to the host, and GoOn asks the next word or shows the end. The round moves to its next
 * word inside Submit or Skip, so whatever is needed of the old word must be copied before. Words
 * are GBK bytes, converted for display.
 */
#include "DictationDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "GbkCodec.h"
#include "Texts.h"

namespace verbamatic {

namespace {

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

QString FromGbk(const std::string& gbk) {
    return QString::fromStdString(GbkToUtf8(gbk));
}

// The word with the letters marked wrong in red and underlined.
QString MarkedSpelling(const std::string& word, const std::vector<bool>& misspelt) {
    QString html;
    std::size_t i = 0;
    while (i < word.size()) {
        // A GBK character is one byte below 0x80, else two (four for the rare GB18030 ones).
        std::size_t length = static_cast<unsigned char>(word[i]) < 0x80 ? 1 : 2;
        // The second byte of a two-byte character is 0x40 or above, so a digit (0x30 to 0x39) in
        // that place can only belong to a four-byte one.
        if (length == 2 && i + 3 < word.size() && word[i + 1] >= '0' && word[i + 1] <= '9') {
            length = 4;
        }
        // A lead byte at the very end must not carry i past the word.
        length = std::min(length, word.size() - i);
        bool wrong = false;
        // misspelt has one flag per byte. One wrong byte marks the whole character, and bytes
        // beyond the end of the flags count as right.
        for (std::size_t k = i; k < i + length && k < misspelt.size(); ++k) {
            wrong = wrong || misspelt[k];
        }
        // Escaping comes first, or the ampersand of &nbsp; would itself be escaped. Rich text
        // would fold several plain spaces into one.
        const QString piece = FromGbk(word.substr(i, length)).toHtmlEscaped().replace(
            QLatin1Char(' '), QStringLiteral("&nbsp;"));
        // A space marked wrong is drawn as an underscore, since a space has no letter to colour.
        html += wrong ? QStringLiteral("<span style=\"color:#d01010;text-decoration:underline\">") +
                            (piece == QStringLiteral("&nbsp;") ? QStringLiteral("_") : piece) +
                            QStringLiteral("</span>")
                      : piece;
        i += length;
    }
    return html;
}

QString ClockText(std::chrono::milliseconds elapsed) {
    // Rounded to the nearest second: 59,499 ms gives 0:59, 59,500 ms gives 1:00, and 125,400 ms
    // gives 2:05.
    const long long seconds = (elapsed.count() + 500) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The list on the start page is filled in this order, so its index is also the index here.
constexpr int kRoundSizes[] = {10, 20, 50};

// A Chinese input method in its full-width mode types ａｂｃ, the full-width space and
// apostrophe: they are the letters they stand for (compatibility composition folds them), and so
// is the typographic apostrophe that such a method puts for '.
QString FoldedAnswer(const QString& typed) {
    // This folding turns ａ into a and the full-width space into a plain one, but leaves the
    // typographic quotes as they are; hence the replacements below.
    QString folded = typed.normalized(QString::NormalizationForm_KC);
    folded.replace(QChar(0x2019), QLatin1Char('\'')).replace(QChar(0x2018), QLatin1Char('\''));
    return folded;
}

}  // namespace

// The answer's line: Enter answers and ends there, so that it never also presses the button
// that is the dialog's default once the round has moved on (再来一轮 on the last page).
class CAnswerEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // QLineEdit emits returnPressed in here, which runs Answer to its end, and then leaves the
        // key ignored, so that it would travel on to the dialog. Accepting it must therefore come
        // afterwards.
        QLineEdit::keyPressEvent(event);
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            event->accept();
        }
    }
};

CDictationDialog::CDictationDialog(const QString& title, IDictationSource& source,
                                   IDictationHost& host, IPlaybackSpeaker& speaker,
                                   const IDictationClock& clock, int roundSize, QWidget* parent)
    : QDialog(parent), m_source(source), m_host(host), m_clock(clock), m_speech(speaker) {
    setWindowTitle(Utf8(texts::kDictationTitleFormat).arg(title));
    setMinimumSize(440, 280);
    auto* layout = new QVBoxLayout(this);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages);
    // The order of these three calls fixes the page indexes used with setCurrentIndex.
    BuildStartPage();
    BuildQuestionPage();
    BuildEndPage();
    // A size that is not offered leaves the choice made in BuildStartPage: 50 selects index 2,
    // while 30 stays at index 1, which is 20.
    for (int i = 0; i < static_cast<int>(std::size(kRoundSizes)); ++i) {
        if (kRoundSizes[i] == roundSize) {
            m_size->setCurrentIndex(i);
        }
    }
    m_pages->setCurrentIndex(0);
    // The dialog has one default button at a time, the last made so: Enter anywhere on the start
    // page (the round size's list included) starts, not the end page's hidden 再来一轮.
    m_start->setDefault(true);
    m_start->setFocus();
}

CDictationDialog::~CDictationDialog() = default;

int CDictationDialog::RoundSize() const {
    // With nothing selected the index is -1, and the first size is taken.
    return kRoundSizes[std::max(0, m_size->currentIndex())];
}

void CDictationDialog::BuildStartPage() {
    auto* page = new QWidget(m_pages);
    auto* layout = new QVBoxLayout(page);
    m_startText = new QLabel(Utf8(texts::kDictationHowTo), page);
    m_startText->setWordWrap(true);
    layout->addWidget(m_startText);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(Utf8(texts::kDictationRoundSize), page));
    m_size = new QComboBox(page);
    m_size->setObjectName(QStringLiteral("roundSize"));
    for (const int size : kRoundSizes) {
        m_size->addItem(QString::number(size));
    }
    m_size->setCurrentIndex(1);
    row->addWidget(m_size);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_start = new QPushButton(Utf8(texts::kDictationStart), page);
    m_start->setObjectName(QStringLiteral("start"));
    m_start->setDefault(true);
    buttons->addWidget(m_start);
    layout->addLayout(buttons);
    connect(m_start, &QPushButton::clicked, this, &CDictationDialog::StartRound);
    m_pages->addWidget(page);
}

void CDictationDialog::BuildQuestionPage() {
    auto* page = new QWidget(m_pages);
    auto* layout = new QVBoxLayout(page);
    m_progress = new QLabel(page);
    m_progress->setObjectName(QStringLiteral("progress"));
    layout->addWidget(m_progress);
    m_feedback = new QLabel(page);
    m_feedback->setObjectName(QStringLiteral("feedback"));
    // Rich text is needed for the marked spelling, so any word or meaning put in this label must
    // be HTML-escaped first.
    m_feedback->setTextFormat(Qt::RichText);
    QFont big = m_feedback->font();
    big.setPointSize(big.pointSize() + 6);
    m_feedback->setFont(big);
    m_feedback->setMinimumHeight(40);
    layout->addWidget(m_feedback);
    m_notice = new QLabel(page);
    m_notice->setObjectName(QStringLiteral("notice"));
    layout->addWidget(m_notice);
    m_hint = new QLabel(page);
    m_hint->setObjectName(QStringLiteral("hint"));
    m_hint->setWordWrap(true);
    m_hint->setTextFormat(Qt::PlainText);  // meanings and answers as they are
    layout->addWidget(m_hint);
    m_answer = new CAnswerEdit(page);
    m_answer->setObjectName(QStringLiteral("answer"));
    QFont typed = m_answer->font();
    typed.setPointSize(typed.pointSize() + 4);
    m_answer->setFont(typed);
    // Input methods switch to Latin letters here by themselves.
    m_answer->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhLatinOnly | Qt::ImhNoPredictiveText |
                                  Qt::ImhNoAutoUppercase | Qt::ImhSensitiveData);
    layout->addWidget(m_answer);
    auto* buttons = new QHBoxLayout;
    m_replay = new QPushButton(Utf8(texts::kDictationReplay), page);
    m_replay->setObjectName(QStringLiteral("replay"));
    m_hintButton = new QPushButton(Utf8(texts::kDictationHint), page);
    m_hintButton->setObjectName(QStringLiteral("hintButton"));
    m_skip = new QPushButton(Utf8(texts::kDictationSkip), page);
    m_skip->setObjectName(QStringLiteral("skip"));
    for (QPushButton* button : {m_replay, m_hintButton, m_skip}) {
        // An auto-default button could take the Enter that is meant for the answer.
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);  // typing stays in the answer
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(m_answer, &QLineEdit::returnPressed, this, &CDictationDialog::Answer);
    connect(m_replay, &QPushButton::clicked, this, &CDictationDialog::Replay);
    connect(m_hintButton, &QPushButton::clicked, this, &CDictationDialog::ShowHint);
    connect(m_skip, &QPushButton::clicked, this, &CDictationDialog::SkipWord);
    // F5 too, as "again" in most programs.
    auto* replayKey = new QShortcut(QKeySequence(Qt::Key_F5), page);
    connect(replayKey, &QShortcut::activated, this, &CDictationDialog::Replay);
    m_pages->addWidget(page);
}

void CDictationDialog::BuildEndPage() {
    auto* page = new QWidget(m_pages);
    auto* layout = new QVBoxLayout(page);
    m_summary = new QLabel(page);
    m_summary->setObjectName(QStringLiteral("summary"));
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);
    m_practiseList = new QListWidget(page);
    m_practiseList->setObjectName(QStringLiteral("practise"));
    // Enter or a double click on a word opens its dictionary card.
    m_practiseList->setToolTip(QString::fromUtf8(texts::kDictationLookUpTip));
    // ShowEnd adds the list items in the order of m_practise, so a row is also an index into it.
    // The bounds check covers a list that still shows words after m_practise was emptied.
    connect(m_practiseList, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const int row = m_practiseList->row(item);
        if (row >= 0 && static_cast<std::size_t>(row) < m_practise.size()) {
            m_host.LookUp(m_practise[static_cast<std::size_t>(row)]);
        }
    });
    layout->addWidget(m_practiseList);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_again = new QPushButton(Utf8(texts::kDictationAgain), page);
    m_again->setObjectName(QStringLiteral("again"));
    m_again->setDefault(true);
    auto* close = new QPushButton(Utf8(texts::kDictationClose), page);
    close->setAutoDefault(false);
    buttons->addWidget(m_again);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(m_again, &QPushButton::clicked, this, &CDictationDialog::StartRound);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    m_pages->addWidget(page);
}

void CDictationDialog::StartRound() {
    // Another round goes over the words to practise first; then on through the source.
    std::vector<DictationWord> words =
        m_practise.empty() ? m_source.Next(static_cast<std::size_t>(RoundSize()))
                           : std::move(m_practise);
    // A moved-from vector has no promised content, so it is emptied explicitly; the next start
    // then asks the source again unless ShowEnd has filled it anew.
    m_practise.clear();
    m_waitingToGoOn = false;
    m_round = std::make_unique<CDictationRound>(std::move(words), m_clock);
    // A round that is finished before any answer had no words. The end page then only says so, and
    // another round cannot be started from it.
    if (m_round->Finished()) {
        m_summary->setText(Utf8(texts::kDictationNoWords));
        m_practiseList->clear();
        m_practiseList->hide();
        m_again->setEnabled(false);
        m_pages->setCurrentIndex(2);
        return;
    }
    m_feedback->clear();
    m_pages->setCurrentIndex(1);
    AskCurrent();
}

// Clears all that was shown for the word before. A caller that wants a text to outlast the change
// of word must set it after this call, as Answer does with its praise and GoOn with its notice.
void CDictationDialog::AskCurrent() {
    m_progress->setText(Utf8(texts::kDictationProgressFormat)
                            .arg(m_round->Index() + 1)
                            .arg(m_round->Size()));
    // What was said of the word before belongs to it, not to this one.
    m_feedback->clear();
    m_hint->clear();
    m_notice->clear();
    m_answer->clear();
    m_answer->setPlaceholderText(QString());
    m_answer->setFocus();
    SayCurrent();
}

void CDictationDialog::SayCurrent() {
    // The word and both settings are copied into the job, so it does not touch m_round, which may
    // have moved on or been replaced when the job runs.
    const DictationWord word = m_round->Current();
    const bool meaning = m_host.ReadsMeaning();
    const bool kinds = m_host.ReadsKinds();
    // Speech still waiting for an earlier word is dropped, so that this one is not queued behind
    // it.
    m_speech.DropPending();
    m_speech.Say([word, meaning, kinds](IPlaybackSpeaker& speaker) {
        speaker.SpeakEnglish(word.word);
        if (meaning) {
            speaker.ReadMeaning(word.meaning, kinds);
        }
    });
}

void CDictationDialog::SpellCurrent() {
    const std::string word = m_round->Current().word;
    m_speech.DropPending();
    m_speech.Say([word](IPlaybackSpeaker& speaker) {
        if (!speaker.SpellWord(word)) {
            speaker.SpeakEnglish(word);  // a phrase is not spelled: said again instead
        }
    });
}

void CDictationDialog::Replay() {
    // While the dialog waits to go on after a skip, the round already stands at the next word, and
    // a replay would speak that word before it is asked. ShowHint refuses for the same reason.
    if (!m_round || m_round->Finished() || m_waitingToGoOn) {
        return;
    }
    // The round is told of the replay apart from the speaking, which SayCurrent does; asking a
    // word for the first time is therefore not reported as a replay.
    m_round->Replay();
    SayCurrent();
    m_answer->setFocus();
}

void CDictationDialog::ShowHint() {
    if (!m_round || m_round->Finished() || m_waitingToGoOn) {
        return;
    }
    // The hint is taken through the round, not put together from Current(), so that the round
    // knows that help was given.
    const CDictationRound::Hint hint = m_round->TakeHint();
    QString text = Utf8(texts::kDictationHintFormat)
                       .arg(FromGbk(hint.meaning))
                       .arg(QChar::fromLatin1(hint.firstLetter));
    // Never waits for the sentences: a hint asked before they are read has no example.
    const std::string word = m_round->Current().word;
    const auto found = m_examples != nullptr ? m_examples->FindIfReady(word, 1) : std::nullopt;
    if (found && !found->empty()) {
        // The word is blanked out in the sentence, or the example would give the spelling away.
        const QString blanked = FromGbk(m_examples->Blanked(found->front().english, word));
        // A phrase from WordNet has no translation: the blanked sentence stands alone.
        text += QLatin1Char('\n') +
                (found->front().chinese.empty()
                     ? Utf8(texts::kDictationExampleAloneFormat).arg(blanked)
                     : Utf8(texts::kDictationExampleFormat)
                           .arg(blanked)
                           .arg(FromGbk(found->front().chinese)));
    }
    m_hint->setText(text);
    m_answer->setFocus();
}

// The book is not owned and must outlive its use here; null means hints without examples. Prepare
// is called at once, so that the sentences have a chance to be ready by the first hint.
void CDictationDialog::SetExamples(CExampleBook* book) {
    m_examples = book;
    if (m_examples != nullptr) {
        m_examples->Prepare();
    }
}

void CDictationDialog::SkipWord() {
    // This must come before the test for Finished: after the last word is skipped the round is
    // finished, yet GoOn still has to run to show the end page. Answer keeps the same order.
    if (m_round && m_waitingToGoOn) {
        GoOn();
        return;
    }
    if (!m_round || m_round->Finished()) {
        return;
    }
    // Copied before Skip, after which Current() is the next word or, at the end of the round,
    // none.
    const DictationWord word = m_round->Current();
    m_round->Skip();
    KeepGrade();
    // The learner sees what the word was before the next one is asked.
    m_feedback->setText(Utf8(texts::kDictationSkippedFormat)
                            .arg(QStringLiteral("<b>") + FromGbk(word.word).toHtmlEscaped() +
                                     QStringLiteral("</b>"),
                                 FromGbk(word.meaning).toHtmlEscaped()));
    m_hint->setText(Utf8(texts::kDictationGoOn));
    m_answer->clear();
    m_answer->setFocus();
    // From here Enter and the skip button both mean "go on", whatever stands in the answer box.
    m_waitingToGoOn = true;
}

void CDictationDialog::Answer() {
    if (m_round && m_waitingToGoOn) {
        GoOn();
        return;
    }
    if (!m_round || m_round->Finished()) {
        return;
    }
    // Text that has no GBK form is submitted as an empty answer.
    const std::string typed =
        Utf8ToGbk(FoldedAnswer(m_answer->text()).toStdString()).value_or(std::string());
    const std::string word = m_round->Current().word;
    // The word was copied above because a right answer moves the round on, while a wrong one
    // leaves it at the same word.
    const CDictationRound::Answer answer = m_round->Submit(typed);
    switch (answer.outcome) {
        case CDictationRound::Outcome::Right:
            AfterGraded();
            // The next word is asked at once; the one just typed right is acknowledged in the
            // empty answer box, in grey, until the first key of the next answer.
            m_answer->setPlaceholderText(Utf8(texts::kDictationRightFormat).arg(FromGbk(word)));
            return;
        // The word was typed right after a wrong try: the grade is kept and the next word asked,
        // without the praise of a first success.
        case CDictationRound::Outcome::Corrected:
            m_feedback->clear();
            AfterGraded();
            return;
        case CDictationRound::Outcome::Wrong:
        case CDictationRound::Outcome::StillWrong:
            // The label is rich text, and MarkedSpelling returns HTML with the word already
            // escaped. The hint label below is plain text, so the typed answer goes in as it is.
            m_feedback->setText(Utf8(texts::kDictationWrong) + QStringLiteral(" ") +
                                MarkedSpelling(word, answer.misspelt));
            // Together: the right spelling above, what was typed and what the word means.
            m_hint->setText(Utf8(texts::kDictationAttemptFormat)
                                .arg(m_answer->text().trimmed(),
                                     FromGbk(m_round->Current().meaning)));
            m_notice->setText(Utf8(texts::kDictationTypeItRight));
            // Selected, so that the next key replaces the wrong attempt; the box has to be read
            // for the hint before that.
            m_answer->selectAll();
            SpellCurrent();
            return;
    }
}

void CDictationDialog::AfterGraded() {
    KeepGrade();
    GoOn();
}

// Call it straight after the round has graded a word, since it takes the newest result; with no
// results back() would be undefined.
void CDictationDialog::KeepGrade() {
    const CDictationRound::Result& result = m_round->Results().back();
    // KeepReview stands first so that it is called for each graded word. With the flag tested
    // first, nothing more would be handed to the host after one failure. The flag is not reset by
    // StartRound, so the notice is given once for the dialog, not once a round.
    if (!m_host.KeepReview(result.word, result.grade) && !m_toldUnscheduled) {
        m_toldUnscheduled = true;  // said once; the round goes on
        m_notice->setText(Utf8(texts::kDictationUnscheduled));
    }
}

void CDictationDialog::GoOn() {
    m_waitingToGoOn = false;
    if (m_round->Finished()) {
        ShowEnd();
        return;
    }
    // KeepGrade may have set this notice a moment ago, and AskCurrent clears it, so it is saved
    // and put back. A notice about a wrong answer belongs to the old word and is let go.
    const QString notice = m_notice->text();
    AskCurrent();
    if (m_toldUnscheduled && notice == Utf8(texts::kDictationUnscheduled)) {
        m_notice->setText(notice);
    }
}

void CDictationDialog::ShowEnd() {
    m_speech.DropPending();
    m_summary->setText(Utf8(texts::kDictationSummaryFormat)
                           .arg(m_round->RightAtFirstTry())
                           .arg(m_round->Size())
                           .arg(ClockText(m_round->Elapsed())) +
                       QStringLiteral("\n") +
                       Utf8(m_round->WordsToPractise().empty() ? texts::kDictationNothingToPractise
                                                               : texts::kDictationPractise));
    m_practiseList->clear();
    // Kept for StartRound, which goes over these words first, and for the lookup by row. The items
    // below must be added in the same order.
    m_practise = m_round->WordsToPractise();
    for (const DictationWord& word : m_practise) {
        m_practiseList->addItem(FromGbk(word.word) + QStringLiteral("  ") + FromGbk(word.meaning));
    }
    m_practiseList->setVisible(!m_practise.empty());
    // StartRound disables the button when it finds no words, so it is enabled again here.
    m_again->setEnabled(true);
    m_pages->setCurrentIndex(2);
    // The constructor made the start button the default; on this page Enter has to start another
    // round instead.
    m_again->setDefault(true);
    m_again->setFocus();
}

}  // namespace verbamatic
