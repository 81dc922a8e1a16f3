#pragma once

#include <QDialog>
#include <filesystem>
#include <vector>

#include "SpeechQueue.h"
#include "WordCard.h"
#include "WordCardHost.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace verbamatic {

// 查词: a small window with everything known of one word. The word with its transcription and a
// button that says it; the meaning each library in Lib gives it, with the library's name; which
// graded lists hold it; up to five example sentences, each of which can be said; and the
// learner's state of it, with 认识 and 生词. The libraries and the sentences are read on threads
// of the pool, so the window is up at once and the rest follows.
class CWordCardDialog : public QDialog {
    Q_OBJECT

public:
    // `card` carries the word, its transcriptions and its state; its meanings are looked up in
    // `libraryFolder`, its examples in `examples` (none without it). The book must outlive the
    // pool's tasks, not only the card: the sentences may still be read after it closes.
    CWordCardDialog(WordCard card, std::filesystem::path libraryFolder, CExampleBook* examples,
                    IWordCardHost& host, IPlaybackSpeaker& speaker, QWidget* parent = nullptr);
    ~CWordCardDialog() override;

    const WordCard& Card() const { return m_card; }
    // Keeps the card beside `box` (a window's frame on the screen), as it grows with what it
    // shows, so that the word it was opened from stays in sight.
    void KeepClearOf(const QRect& box);
    // Where a card of `card`'s size goes to stay clear of `box` on `screen`: under it, else above,
    // else to its right, else to its left; on the screen whatever the case.
    static QPoint PlaceBeside(const QRect& box, const QSize& card, const QRect& screen);
    bool MeaningsShown() const { return m_meaningsShown; }
    bool ExamplesShown() const { return m_examplesShown; }
    bool DefinitionsShown() const { return m_definitionsShown; }
    void Speak();
    // Says the example at `index` in English, then its translation in Chinese.
    void SpeakExample(std::size_t index);
    void Mark(WordMark mark);
    // Waits until the voice has said what was asked of it (tests).
    void WaitUntilQuiet() { m_speech.WaitUntilQuiet(); }

signals:
    // The libraries have been read and their meanings are on the card.
    void MeaningsArrived();
    // The example sentences have been looked up and are on the card.
    void ExamplesArrived();
    // WordNet's definitions have been looked up (after the meanings) and are on the card.
    void DefinitionsArrived();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowTranscription();
    void ShowMeanings(std::vector<LibraryMeaning> meanings);
    void ShowExamples(std::vector<ExampleSentence> examples);
    void ShowDefinitions(std::vector<std::string> definitions);
    void ShowState();
    void FitMeanings();
    // The card as high as what it shows, no empty block under the meanings.
    void FitToContent();
    void Place();

    static constexpr int kCardWidth = 460;
    static constexpr int kMaxMeaningsHeight = 320;

    WordCard m_card;
    IWordCardHost& m_host;
    CSpeechQueue m_speech;
    bool m_meaningsShown = false;
    bool m_examplesShown = false;
    bool m_definitionsShown = false;
    CExampleBook* m_book = nullptr;
    QLabel* m_transcription = nullptr;
    QLabel* m_meanings = nullptr;
    QScrollArea* m_meaningsScroll = nullptr;
    QRect m_clearOf;
    QLabel* m_graded = nullptr;
    QLabel* m_definitions = nullptr;
    QGroupBox* m_examples = nullptr;
    QLabel* m_state = nullptr;
    QPushButton* m_known = nullptr;
    QPushButton* m_new = nullptr;
};

}  // namespace verbamatic
