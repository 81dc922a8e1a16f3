#pragma once

#include <QDialog>
#include <memory>
#include <optional>
#include <string>

#include "DictationHost.h"
#include "DictationRound.h"
#include "DictationSource.h"
#include "ExampleBook.h"
#include "SpeechQueue.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QComboBox;
class QStackedWidget;

namespace verbamatic {

// 听写: rounds of words said aloud and typed. A start page chooses the words in a round (10, 20
// or 50); each word is said by the English voice (its meaning read after it when the reading page
// says so) and typed, Enter answers. Right: a sign, and the next word. Wrong: the right spelling
// with the wrong letters marked, spelled aloud letter by letter, to be typed once right. 重听 says
// it again, 提示 shows its meaning and first letter, 跳过 passes it. At the end: how many were
// right at the first try, the time, the words to practise, and 再来一轮.
class CDictationDialog : public QDialog {
    Q_OBJECT

public:
    CDictationDialog(const QString& title, IDictationSource& source, IDictationHost& host,
                     IPlaybackSpeaker& speaker, const IDictationClock& clock, int roundSize,
                     QWidget* parent = nullptr);
    ~CDictationDialog() override;

    // The round under way, if any (tests look at it).
    const CDictationRound* Round() const { return m_round.get(); }
    int RoundSize() const;
    // Waits until the voices have said what was asked of them (tests).
    void WaitUntilQuiet() { m_speech.WaitUntilQuiet(); }

    // Where 提示 finds an example of the word, shown with the word blanked. The sentences are
    // read at once on a thread of their own; until they are ready the hint has none. The book
    // must outlive the dialog.
    void SetExamples(CExampleBook* book);

    void StartRound();
    void Replay();
    void ShowHint();
    void SkipWord();
    void Answer();

private:
    void BuildStartPage();
    void BuildQuestionPage();
    void BuildEndPage();
    void AskCurrent();
    void AfterGraded();
    // Keeps the grade of the word just left in the record; a failure is told once.
    void KeepGrade();
    // Asks the next word, or shows the end after the last.
    void GoOn();
    void ShowEnd();
    void SayCurrent();
    void SpellCurrent();

    IDictationSource& m_source;
    IDictationHost& m_host;
    const IDictationClock& m_clock;
    CSpeechQueue m_speech;
    std::unique_ptr<CDictationRound> m_round;
    CExampleBook* m_examples = nullptr;
    std::vector<DictationWord> m_practise;  // the words for 再来一轮, when there are some
    bool m_toldUnscheduled = false;
    // The word left is still shown (a skipped one): Enter, or 跳过 again, goes on.
    bool m_waitingToGoOn = false;

    QStackedWidget* m_pages = nullptr;
    QComboBox* m_size = nullptr;
    QLabel* m_startText = nullptr;
    QPushButton* m_start = nullptr;
    QLabel* m_progress = nullptr;
    QLabel* m_feedback = nullptr;
    QLabel* m_hint = nullptr;
    QLabel* m_notice = nullptr;
    QLineEdit* m_answer = nullptr;
    QPushButton* m_replay = nullptr;
    QPushButton* m_hintButton = nullptr;
    QPushButton* m_skip = nullptr;
    QLabel* m_summary = nullptr;
    QListWidget* m_practiseList = nullptr;
    QPushButton* m_again = nullptr;
};

}  // namespace verbamatic
