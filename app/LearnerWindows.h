#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <string>

#include "DictationHost.h"
#include "DictationSource.h"
#include "LearnerRecord.h"
#include "Options.h"
#include "ProgressControl.h"
#include "WordShowBox.h"

class QWidget;

namespace verbamatic {

class CCmuTranscriber;
class CExampleBook;
class CMarkController;
class CPlaybackButtons;
class CProgressDialog;
class CProgressWindow;
class CRecordKeeper;
class CWordSpeaker;
class IMessageBoxes;
class IPlaybackSpeaker;

// The learner's windows beside the main window: 听写 and 复习 (the dictation dialog), the
// dictionary card of a word, and the progress window, with the progress page they share the
// record's figures with. A library playing waits while the card is open and stops for a
// dictation.
class CLearnerWindows : public QObject, public IDictationHost, public IProgressControl {
    Q_OBJECT

public:
    // `window` is the main window, over which the dialogs open.
    CLearnerWindows(QWidget& window, IMessageBoxes& messageBoxes, COptions& options,
                    const CWordSpeaker& speaker, IPlaybackSpeaker& voice, CExampleBook& examples,
                    const CCmuTranscriber& transcriber, const CWordShowBox& showBox,
                    CRecordKeeper& records, CMarkController& marks, CPlaybackButtons& playback);
    ~CLearnerWindows() override;

    // The progress tab, which follows the record with the window; owned by the tab control.
    void SetProgressPage(CProgressDialog* page);

    // 听写 for the library of that name in Lib, from where it stopped.
    void Dictate(const std::string& library);
    // 查词: the dictionary card of `word` (GBK), modal; a playing library pauses while it is open
    // and goes on after. `phonetic` is the transcription the item had where it was shown.
    void LookUp(const std::string& word, const std::string& phonetic = {});
    // The card of the word on the show box; nothing when the box shows no word.
    void LookUpShownWord();
    // The card of the word of `shown` (what the box showed when the learner asked for it).
    void LookUpWordOf(const ShowBoxContent& shown);

    // Null until first opened.
    CProgressWindow* ProgressWindow() { return m_progressWindow.get(); }
    // The progress page and window follow the record while they are on screen.
    void RefreshProgress();
    // Only the window: a place kept in a library changes none of the page's figures.
    void RefreshProgressWindow();
    // Another word on the show box: the page's mark buttons follow.
    void ShownWordChanged();
    // The trainer ends: the progress window goes and opens no more.
    void End();
    // Before the window goes: the progress window goes first.
    void CloseProgressWindow();

    // The dictation dialog.
    bool KeepReview(const DictationWord& word, Grade grade) override;
    bool ReadsMeaning() const override { return m_options.Meaning.load() != 0; }
    bool ReadsKinds() const override { return m_options.Kind.load() != 0; }
    void LookUp(const DictationWord& word) override { LookUp(word.word, word.phonetic); }

    // The progress page and window.
    COptions& GetOptions() override { return m_options; }
    const CLearnerRecord* Record() const override;
    std::string RecordProblem() const override;
    std::string ShownWord() const override;
    bool CanUndoMark() const override;
    bool MarkShownWord(WordMark mark) override;
    bool UndoMark() override;
    void ReviewDueWords() override;
    void OpenProgressWindow() override;
    double DesiredRetention() const override;

signals:
    // A dictation dialog is open, or has closed: nothing else may speak meanwhile.
    void DictationOpen(bool open);

private:
    // Stops playback and runs the dictation dialog over `source`; false without an English
    // voice (said in a message box).
    bool RunDictation(const QString& title, IDictationSource& source);

    QWidget& m_window;
    IMessageBoxes& m_messageBoxes;
    COptions& m_options;
    const CWordSpeaker& m_speaker;
    IPlaybackSpeaker& m_voice;
    CExampleBook& m_examples;
    const CCmuTranscriber& m_transcriber;
    const CWordShowBox& m_showBox;
    CRecordKeeper& m_records;
    CMarkController& m_marks;
    CPlaybackButtons& m_playback;
    CProgressDialog* m_progressPage = nullptr;
    std::unique_ptr<CProgressWindow> m_progressWindow;
    bool m_ended = false;
};

}  // namespace verbamatic
