#pragma once

#include <QDialog>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "ExampleBookSource.h"
#include "CmuTranscriber.h"
#include "KnownWords.h"
#include "KnownWordsFilter.h"
#include "LearnerRecord.h"
#include "MarkingShowBox.h"
#include "IdleInhibitor.h"
#include "MediaPlayerService.h"
#include "MessageBoxes.h"
#include "Options.h"
#include "SleepingClock.h"
#include "SpeakerForPlayback.h"
#include "ColorChooser.h"
#include "DictationHost.h"
#include "DictationSource.h"
#include "FontChooser.h"
#include "PlaybackControl.h"
#include "ProgressControl.h"
#include "ReadingControl.h"
#include "PlaybackEngine.h"
#include "QtUiWaker.h"
#include "TrayIcon.h"
#include "WordCardHost.h"
#include "WordParser.h"
#include "WordShowBox.h"
#include "WordSpeaker.h"

namespace Ui {
class VerbamaticDlg;
}

namespace verbamatic {

class CTabControl;
class CWordLibraryDialog;
class CReadDialog;
class CWordBarDialog;
class CProgressDialog;
class CProgressWindow;

// What the main window is built from; the program passes the real ones, tests fakes.
struct MainWindowParts {
    std::filesystem::path settingsFile = COptions::DefaultStoreFile();
    std::filesystem::path recordFile = CLearnerRecord::DefaultFile();
    std::unique_ptr<IChineseVoice> chineseVoice;
    std::unique_ptr<IEnglishEngine> englishEngine;  // null: no English engine installed
    std::unique_ptr<ITrayIcon> trayIcon;
    std::unique_ptr<IPlaybackClock> clock = std::make_unique<CSleepingClock>();
    IMessageBoxes* messageBoxes = nullptr;
    // The display page's choosers; the platform's unless a test answers them.
    std::unique_ptr<IColorChooser> colorChooser;
    std::unique_ptr<IFontChooser> fontChooser;
};

// The program's one main window. It owns the settings, the word list, the speaker, the show box,
// the playback and the three pages, hides to the tray, and ends the program when closed.
class CVerbamaticDlg : public QDialog,
                       public IPlaybackControl,
                       public IReadingControl,
                       public IDisplayControl,
                       public IProgressControl,
                       public IDictationHost,
                       public IWordCardHost,
                       public IMediaPlayerControl {
    Q_OBJECT

public:
    explicit CVerbamaticDlg(MainWindowParts parts, QWidget* parent = nullptr);
    ~CVerbamaticDlg() override;

    // The start-up sequence: English voice, tabs and pages, show box, prompt, greeting, tray.
    // An error raised by the speaker ends it; the caller reports it.
    void Initialize();

    COptions& GetOptions() override { return m_options; }
    void ApplyDisplaySettings() override;
    RateRange GetRateRange(int kind) override;
    void SetRate(int kind, std::int32_t value) override;
    bool SelectEnglishVoice(std::int32_t index) override;
    bool SetAudioFormat(std::int32_t code) override;
    void HideToTray();
    void ShowFromTray();

    void SetNotifyWindow(IPlaybackWindow* window) override { m_engine.SetNotifyWindow(window); }
    bool Play() override;
    std::optional<LibraryPosition> LastPosition(const std::string& library) override;
    std::vector<std::string> LibrariesPlayedLast() override;
    void KeepPosition(std::uint32_t position, std::uint32_t count) override;
    void KeepHeard(std::string_view word, std::chrono::milliseconds listened) override;
    const IWordFilter* WordsToPassOver(const std::string& library) override;
    // The word on the show box marked known or new in the record (and 生词本/熟词本 written
    // again), or the last mark undone. False when nothing was marked or it was not saved.
    bool MarkShownWord(WordMark mark) override { return MarkWord(mark, m_showBox->Content()); }
    // The word of `shown` (what the box showed when the mark was asked for), likewise.
    bool MarkWord(WordMark mark, const ShowBoxContent& shown);
    // Marks any word, as MarkShownWord marks the one on the show box.
    bool MarkWord(const MarkedWord& word) override;
    WordState StateOf(std::string_view word) const override;
    const ITranscriber* Transcriber() const override { return &m_transcriber; }
    // 查词: the dictionary card of `word` (GBK), modal; a playing library pauses while it is open
    // and goes on after. `phonetic` is the transcription the item had where it was shown.
    void LookUp(const std::string& word, const std::string& phonetic = {});
    // The card of the word on the show box; nothing when the box shows no word.
    void LookUpShownWord();
    // The card of the word of `shown` (what the box showed when the learner asked for it).
    void LookUpWordOf(const ShowBoxContent& shown);
    void LookUp(const DictationWord& word) override { LookUp(word.word, word.phonetic); }
    bool UndoMark() override;
    bool CanUndoMark() const override { return m_lastMark.has_value(); }
    const CLearnerRecord* Record() const override { return m_record.get(); }
    std::string RecordProblem() const override { return m_recordProblem; }
    std::string ShownWord() const override;
    void Dictate(const std::string& library) override;
    void ReviewDueWords() override;
    void OpenProgressWindow() override;
    // Null until first opened.
    CProgressWindow* ProgressWindow() { return m_progressWindow.get(); }
    double DesiredRetention() const override;
    bool KeepReview(const DictationWord& word, Grade grade) override;
    bool ReadsMeaning() const override { return m_options.Meaning.load() != 0; }
    bool ReadsKinds() const override { return m_options.Kind.load() != 0; }
    void MediaPlay() override;
    void MediaPause() override;
    void MediaStop() override;
    void MediaNext() override { NextWord(); }
    void MediaPrevious() override { PreviousWord(); }
    void MediaRaise() override { ShowFromTray(); }
    void MediaQuit() override { OnCancel(); }
    // The desktop's player controls; null before Initialize.
    CMediaPlayerService* MediaPlayer() { return m_media.get(); }
    int LoadError() const override { return m_engine.LoadError(); }
    void Pause() override;
    void Resume() override;
    void Stop() override;
    bool SeekTo(std::uint32_t position) override { return m_engine.SeekTo(position); }
    // The next word, or the one before, at once (show box menu, keys).
    bool NextWord() { return m_engine.Next(); }
    bool PreviousWord() { return m_engine.Previous(); }
    bool IsPlaying() const { return m_engine.IsPlaying(); }

    // Saves the settings; the first failure is told in the status line and on standard error.
    void SaveSettings();
    // "(&H)隐藏" and Enter: to the tray, and the settings saved.
    void OnOK();
    // "(&E)退出", Esc and the close box: settings saved, tray icon gone, playback stopped, and
    // the program ends.
    void OnCancel();
    bool HasEnded() const { return m_ended; }

    CTabControl& Tabs();
    CWordLibraryDialog& LibraryPage() { return *m_libraryPage; }
    CReadDialog& ReadPage() { return *m_readPage; }
    CWordBarDialog& DisplayPage() { return *m_displayPage; }
    CProgressDialog& ProgressPage() { return *m_progressPage; }
    CWordShowBox& ShowBox() { return *m_showBox; }
    ITrayIcon& Tray() { return *m_trayIcon; }

signals:
    void Ended();

protected:
    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ChooseEnglishVoice();
    // The desktop's player controls and its idle watch follow the playback.
    void TellPlaybackStatus(CMediaPlayerService::Status status);
    void AfterMarkChange(const std::string& word, WordMark mark);
    // A mark made or undone, said for a moment.
    void TellMark(const QString& text, ShowBoxContent::Sign sign);
    void OpenAbout();
    void ShowBoxMessage(const char* utf8);
    // Stops playback and runs the dictation dialog over `source`; false without an English
    // voice (said in a message box).
    bool RunDictation(const QString& title, IDictationSource& source);
    // The progress page and window follow the record while they are on screen.
    void RefreshProgressPage();
    // What became of the record since it was last asked (its check, a failed change), in the
    // status line.
    void TellRecordNews();
    // A change kept back or refused is told at once; false when it is lost.
    bool AfterRecordChange(WriteOutcome outcome);
    // Changes kept back are written when the record takes them again.
    void KeepTryingTheRecord();
    void SetTrayMenu();

    std::unique_ptr<Ui::VerbamaticDlg> m_ui;
    IMessageBoxes& m_messageBoxes;
    std::unique_ptr<CWordShowBox> m_showBox;
    CMarkingShowBox m_markingShowBox;  // the show box as playback sees it
    COptions m_options;
    CWordParser m_parser;
    CWordSpeaker m_speaker;
    std::unique_ptr<ITrayIcon> m_trayIcon;
    std::unique_ptr<IPlaybackClock> m_clock;
    CSpeakerForPlayback m_playbackSpeaker;
    CQtUiWaker m_waker;
    // The example sentences, read at their first use; before the engine, which reads them.
    CExampleBook m_exampleBook{CExampleBook::InstalledFile()};
    CExampleBookSource m_exampleSource{m_exampleBook};
    CCmuTranscriber m_transcriber;
    CPlaybackEngine m_engine;
    CWordLibraryDialog* m_libraryPage = nullptr;  // the pages are owned by the tab control
    CReadDialog* m_readPage = nullptr;
    CWordBarDialog* m_displayPage = nullptr;
    CProgressDialog* m_progressPage = nullptr;
    std::unique_ptr<CProgressWindow> m_progressWindow;
    std::unique_ptr<IColorChooser> m_colorChooser;
    std::unique_ptr<IFontChooser> m_fontChooser;
    bool m_ended = false;
    bool m_dictating = false;  // a dictation dialog is open: nothing else may speak
    bool m_toldSettingsUnsaved = false;
    // The learner's record; null when it cannot be used (m_recordProblem says why).
    std::unique_ptr<CLearnerRecord> m_record;
    QTimer* m_recordTimer = nullptr;
    std::unique_ptr<CMediaPlayerService> m_media;
    CIdleInhibitor m_idleInhibitor;  // no suspend on idle while a library plays
    std::uint32_t m_shownPosition = 0;  // the position of the word playing, for the desktop
    std::string m_recordProblem;
    CKnownWords m_knownWords;
    bool m_knownWordsRead = false;
    CKnownWordsFilter m_knownFilter{m_knownWords};
    // What the last mark replaced, for its undo: the word and its mark before.
    std::optional<std::pair<MarkedWord, std::optional<MarkedWord>>> m_lastMark;
};

}  // namespace verbamatic
