#pragma once

#include <QDialog>
#include <filesystem>
#include <memory>

#include "ExampleBookSource.h"
#include "CmuTranscriber.h"
#include "LearnerRecord.h"
#include "LearnerWindows.h"
#include "MarkController.h"
#include "MarkingShowBox.h"
#include "MediaPlayerBridge.h"
#include "MessageBoxes.h"
#include "Options.h"
#include "PlaybackButtons.h"
#include "RecordKeeper.h"
#include "SleepingClock.h"
#include "SpeakerForPlayback.h"
#include "ColorChooser.h"
#include "FontChooser.h"
#include "PlaybackControl.h"
#include "ReadingControl.h"
#include "PlaybackEngine.h"
#include "QtUiWaker.h"
#include "TrayIcon.h"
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
// the playback and the pages, hides to the tray, and ends the program when closed. The learner's
// record, the marks, the learner's windows and the desktop's player controls are rooms of their
// own that it owns and wires together.
class CVerbamaticDlg : public QDialog,
                       public IPlaybackControl,
                       public IReadingControl,
                       public IDisplayControl {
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
    std::optional<LibraryPosition> LastPosition(const std::string& library) override {
        return m_records.LastPosition(library);
    }
    std::vector<std::string> LibrariesPlayedLast() override {
        return m_records.LibrariesPlayedLast();
    }
    void KeepPosition(std::uint32_t position, std::uint32_t count) override;
    void KeepHeard(std::string_view word, std::chrono::milliseconds listened) override;
    const IWordFilter* WordsToPassOver(const std::string& library) override {
        return m_marks.WordsToPassOver(library);
    }
    void Dictate(const std::string& library) override { m_learnerWindows.Dictate(library); }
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
    // Ending asked for by a termination signal: as OnCancel, but nothing waits for an answer.
    void OnTerminationSignal();
    bool HasEnded() const { return m_ended; }

    CTabControl& Tabs();
    CWordLibraryDialog& LibraryPage() { return *m_libraryPage; }
    CReadDialog& ReadPage() { return *m_readPage; }
    CWordBarDialog& DisplayPage() { return *m_displayPage; }
    CProgressDialog& ProgressPage() { return *m_progressPage; }
    CWordShowBox& ShowBox() { return *m_showBox; }
    ITrayIcon& Tray() { return *m_trayIcon; }
    CRecordKeeper& Records() { return m_records; }
    CMarkController& Marks() { return m_marks; }
    CLearnerWindows& LearnerWindows() { return m_learnerWindows; }
    CMediaPlayerBridge& MediaPlayer() { return m_media; }

signals:
    void Ended();

protected:
    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ChooseEnglishVoice();
    // The keyboard to the page shown, when no widget of the window has it.
    void FocusCurrentPage();
    void OpenAbout();
    void ShowBoxMessage(const char* utf8);
    // In the library page's status line, once the page is there.
    void SetStatus(const QString& text);
    void SetTrayMenu();
    // The show box's menu and the window's keys act on the word shown.
    void ConnectWordKeys();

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
    CExampleBook m_exampleBook{CExampleBook::InstalledFile(), CWordNet::SystemFolder()};
    CExampleBookSource m_exampleSource{m_exampleBook};
    CCmuTranscriber m_transcriber;
    CPlaybackEngine m_engine;
    CWordLibraryDialog* m_libraryPage = nullptr;  // the pages are owned by the tab control
    CReadDialog* m_readPage = nullptr;
    CWordBarDialog* m_displayPage = nullptr;
    CProgressDialog* m_progressPage = nullptr;
    std::unique_ptr<IColorChooser> m_colorChooser;
    std::unique_ptr<IFontChooser> m_fontChooser;
    bool m_ended = false;
    bool m_endedBySignal = false;
    bool m_toldSettingsUnsaved = false;
    // The rooms, each using only those above it; they answer through their signals.
    CPlaybackButtons m_playbackButtons{m_engine};
    CRecordKeeper m_records;
    CMarkController m_marks;
    CLearnerWindows m_learnerWindows;
    CMediaPlayerBridge m_media{m_playbackButtons};
};

}  // namespace verbamatic
