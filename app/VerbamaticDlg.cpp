/*
 * Joins speaker, playback engine, learner's record, show box, tray and media bridge behind one
 * window and passes requests and news between them. Construction only wires the parts; Initialize
 * must follow to build the pages and start the record and the media bridge. OnCancel is the common
 * way out and ends by emitting Ended. Settings are read from m_options at the time of use, so a
 * change is stored there first and then applied.
 */
#include "VerbamaticDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QShortcut>
#include <QGuiApplication>
#include <QThreadPool>
#include <QTimer>
#include <cstdio>

#include "AboutDlg.h"
#include "Artwork.h"
#include "FocusReturn.h"
#include "GbkCodec.h"
#include "StoredSpeechSettings.h"
#include "Texts.h"
#include "ProgressDialog.h"
#include "ReadDialog.h"
#include "WordBarDialog.h"
#include "WordLibraryDialog.h"
#include "ui_VerbamaticDlg.h"

namespace verbamatic {

namespace {

// The speaker and the show box are given GBK bytes, while the texts are kept in UTF-8. A text that
// cannot be converted becomes empty.
std::string Gbk(const char* utf8) {
    return Utf8ToGbk(utf8).value_or("");
}

// A library goes by its name in Lib.
std::string LibraryName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

}  // namespace

// messageBoxes, trayIcon and clock must be set, because they are dereferenced without a test; the
// two choosers may be null and are then made here. Members are initialised in the order the class
// declares them, so m_showBox, m_clock and m_colorChooser must be declared ahead of the members
// that dereference them here.
CVerbamaticDlg::CVerbamaticDlg(MainWindowParts parts, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_ui(new Ui::VerbamaticDlg),
      m_messageBoxes(*parts.messageBoxes),
      m_showBox(std::make_unique<CWordShowBox>()),
      m_markingShowBox(
          *m_showBox, [this](const std::string& word) { return m_marks.MarkOf(word); },
          [this] {
              m_learnerWindows.ShownWordChanged();
              m_media.ShowTrack(m_showBox->Content(), m_options.LibraryPath);
          }),
      m_options(parts.settingsFile),
      m_speaker(std::move(parts.chineseVoice), std::move(parts.englishEngine)),
      m_trayIcon(std::move(parts.trayIcon)),
      m_clock(std::move(parts.clock)),
      m_playbackSpeaker(m_speaker),
      m_engine(m_parser, m_options, m_playbackSpeaker, m_markingShowBox, *m_clock, m_waker),
      m_colorChooser(parts.colorChooser ? std::move(parts.colorChooser)
                                        : std::make_unique<CQtColorChooser>()),
      m_fontChooser(parts.fontChooser
                        ? std::move(parts.fontChooser)
                        : std::make_unique<CFontChooserDialog>(*m_colorChooser, this)),
      m_records(parts.recordFile),
      m_marks(m_records, *m_showBox, m_options, m_transcriber),
      m_learnerWindows(*this, m_messageBoxes, m_options, m_speaker, m_playbackSpeaker,
                       m_exampleBook, m_transcriber, *m_showBox, m_records, m_marks,
                       m_playbackButtons) {
    // The engine is constructed with the waker, so the waker can learn of the engine only
    // afterwards.
    m_waker.SetEngine(&m_engine);
    m_engine.SetExampleSource(&m_exampleSource);
    m_engine.SetTranscriber(&m_transcriber);
    m_ui->setupUi(this);
    setFixedSize(size());
    setWindowIcon(artwork::AppIcon());
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(240, 240, 240));
    setPalette(background);
    setAutoFillBackground(true);
    connect(m_ui->buttonOK, &QPushButton::clicked, this, &CVerbamaticDlg::OnOK);
    connect(m_ui->buttonCancel, &QPushButton::clicked, this, &CVerbamaticDlg::OnCancel);
    connect(m_ui->button16, &QPushButton::clicked, this, &CVerbamaticDlg::OpenAbout);
    m_trayIcon->OnDoubleClick([this] { ShowFromTray(); });
    SetTrayMenu();
    connect(&m_records, &CRecordKeeper::Status, this, &CVerbamaticDlg::SetStatus);
    connect(&m_marks, &CMarkController::Status, this, &CVerbamaticDlg::SetStatus);
    // The pages are made only in Initialize, so a note that comes earlier is dropped.
    connect(&m_marks, &CMarkController::Note, this, [this](const QString& text) {
        if (m_libraryPage != nullptr) {
            m_libraryPage->ShowNote(text);
        }
    });
    connect(&m_learnerWindows, &CLearnerWindows::DictationOpen, &m_media,
            &CMediaPlayerBridge::SetDictating);
    connect(&m_media, &CMediaPlayerBridge::RaiseRequested, this, &CVerbamaticDlg::ShowFromTray);
    connect(&m_media, &CMediaPlayerBridge::QuitRequested, this, &CVerbamaticDlg::OnCancel);
    ConnectWordKeys();
}

CVerbamaticDlg::~CVerbamaticDlg() {
    // While the window is still whole: the worker may hand over to it until it is gone.
    m_engine.Shutdown();
    m_learnerWindows.CloseProgressWindow();
    // A card closed a moment ago may still have a thread of the pool reading the example book.
    QThreadPool::globalInstance()->waitForDone();
}

// The word actions can be reached in two ways. Keys pressed on the show box arrive as signals, and
// those for marking and looking up carry the content along; the shortcuts made here have no
// content to pass and call the variants that work on the shown word.
void CVerbamaticDlg::ConnectWordKeys() {
    connect(m_showBox.get(), &CWordShowBox::MarkKnownRequested, this,
            [this](const ShowBoxContent& shown) { m_marks.MarkWord(WordMark::Known, shown); });
    connect(m_showBox.get(), &CWordShowBox::MarkNewRequested, this,
            [this](const ShowBoxContent& shown) { m_marks.MarkWord(WordMark::New, shown); });
    connect(m_showBox.get(), &CWordShowBox::UndoMarkRequested, this,
            [this] { m_marks.UndoMark(); });
    // The same keys as on the show box, while the main window is active.
    connect(new QShortcut(QKeySequence(kMarkKnownKey), this), &QShortcut::activated, this,
            [this] { m_marks.MarkShownWord(WordMark::Known); });
    connect(new QShortcut(QKeySequence(kMarkNewKey), this), &QShortcut::activated, this,
            [this] { m_marks.MarkShownWord(WordMark::New); });
    connect(new QShortcut(QKeySequence(kUndoMarkKey), this), &QShortcut::activated, this,
            [this] { m_marks.UndoMark(); });
    connect(m_showBox.get(), &CWordShowBox::LookUpRequested, this,
            [this](const ShowBoxContent& shown) { m_learnerWindows.LookUpWordOf(shown); });
    connect(new QShortcut(QKeySequence(kLookUpKey), this), &QShortcut::activated, this,
            [this] { m_learnerWindows.LookUpShownWord(); });
    connect(m_showBox.get(), &CWordShowBox::NextWordRequested, this, [this] { NextWord(); });
    connect(m_showBox.get(), &CWordShowBox::PreviousWordRequested, this,
            [this] { PreviousWord(); });
    // The arrows with Ctrl, and a keyboard's media keys while the window has the focus.
    for (const QKeySequence& key : {QKeySequence(kNextWordKey), QKeySequence(Qt::Key_MediaNext)}) {
        connect(new QShortcut(key, this), &QShortcut::activated, this, [this] { NextWord(); });
    }
    for (const QKeySequence& key :
         {QKeySequence(kPreviousWordKey), QKeySequence(Qt::Key_MediaPrevious)}) {
        connect(new QShortcut(key, this), &QShortcut::activated, this, [this] { PreviousWord(); });
    }
}

void CVerbamaticDlg::SetTrayMenu() {
    // The entry with the empty text makes a separator, see CQtTrayIcon::SetMenu.
    m_trayIcon->SetMenu({{QString::fromUtf8(texts::kTrayShow), [this] { ShowFromTray(); }},
                         {QString::fromUtf8(texts::kTrayProgress),
                          [this] { m_learnerWindows.OpenProgressWindow(); }},
                         {QString(), nullptr},
                         {QString::fromUtf8(texts::kTrayExit), [this] { OnCancel(); }}});
}

CTabControl& CVerbamaticDlg::Tabs() {
    return *m_ui->m_tab;
}

// The order matters. The voice choice may set Read to 0 before the pages are made, and the pages
// must exist before the record starts, because SetStatus drops a text while there is no library
// page.
void CVerbamaticDlg::Initialize() {
    ChooseEnglishVoice();

    CTabControl& tabs = Tabs();
    // AddTab makes the tab control the parent of each page, which then owns it, so nothing is
    // deleted here.
    m_libraryPage = new CWordLibraryDialog(*this, m_messageBoxes);
    m_playbackButtons.SetPage(m_libraryPage);
    tabs.AddTab(QString::fromUtf8(texts::kTabLibraries), m_libraryPage);
    m_readPage = new CReadDialog(*this);
    tabs.AddTab(QString::fromUtf8(texts::kTabReading), m_readPage);
    m_displayPage = new CWordBarDialog(*this, *m_colorChooser, *m_fontChooser);
    tabs.AddTab(QString::fromUtf8(texts::kTabDisplay), m_displayPage);
    m_progressPage = new CProgressDialog(m_learnerWindows);
    m_learnerWindows.SetProgressPage(m_progressPage);
    tabs.AddTab(QString::fromUtf8(texts::kTabProgress), m_progressPage);
    // The first tab became current when it was added, so SetCurrent finds no change and lays out
    // and shows the page itself.
    tabs.SetCurrent(0);

    m_showBox->KeepAbove(this);
    m_showBox->setVisible(m_options.ShowWordBox.load() != 0);
    ApplyDisplaySettings();
    ShowBoxMessage(texts::kPrompt);
    m_speaker.SpeakChinese(Gbk(texts::kGreeting));
    if (!m_speaker.IsSoundAvailable()) {
        m_messageBoxes.Show(this, QString::fromUtf8(texts::kNoSound),
                            QString::fromUtf8(texts::kAppName), IMessageBoxes::Icon::Information);
    }
    m_records.Start();
    m_media.Start();
    // With a notification area the window is hidden here and its icon added;
    // CVerbamaticApp::InitInstance shows the window right afterwards, so the icon is there from
    // the start.
    HideToTray();
    ApplyDisplaySettings();
}

bool CVerbamaticDlg::Play() {
    m_engine.SetWordFilter(WordsToPassOver(LibraryName(m_options.LibraryPath)));
    std::uint32_t start = 1;
    std::uint32_t expectedCount = 0;
    // A kept position is used only when it is short of the end. Position 120 of 500 starts at 120
    // with 500 as the expected count; 500 of 500 starts at 1 with an expected count of 0, the same
    // as when nothing was kept.
    if (m_options.ResumePosition.load() != 0) {
        // Where it stopped, unless it was played to its end.
        if (const auto last = LastPosition(LibraryName(m_options.LibraryPath));
            last && last->position < last->count) {
            start = last->position;
            expectedCount = last->count;
        }
    }
    const bool playing = m_engine.Play(start, expectedCount);
    if (playing) {
        m_media.TellStatus(CMediaPlayerService::Status::Playing);
    }
    return playing;
}

void CVerbamaticDlg::KeepHeard(std::string_view word, std::chrono::milliseconds listened) {
    if (m_records.KeepHeard(word, LibraryName(m_options.LibraryPath), listened)) {
        m_learnerWindows.RefreshProgress();
    }
}

void CVerbamaticDlg::Pause() {
    m_engine.Pause();
    // The engine is asked after the call: a pause with nothing under way must not turn a stopped
    // status into a paused one. Resume does the same for Playing.
    if (m_engine.IsPlaying()) {
        m_media.TellStatus(CMediaPlayerService::Status::Paused);
    }
}

void CVerbamaticDlg::Resume() {
    m_engine.Resume();
    if (m_engine.IsPlaying()) {
        m_media.TellStatus(CMediaPlayerService::Status::Playing);
    }
}

void CVerbamaticDlg::Stop() {
    m_engine.Stop();
    m_media.TellStatus(CMediaPlayerService::Status::Stopped);
}

void CVerbamaticDlg::KeepPosition(std::uint32_t position, std::uint32_t count) {
    // The media bridge gets the position even when there is no record to keep it.
    m_media.SetPosition(position);
    if (m_records.KeepPosition(LibraryName(m_options.LibraryPath), {position, count})) {
        m_learnerWindows.RefreshProgressWindow();
    }
}

void CVerbamaticDlg::ChooseEnglishVoice() {
    if (ApplyStoredSpeechSettings(m_speaker, m_options)) {
        m_speaker.SpeakEnglish("");
        return;
    }
    m_options.Read = 0;
    SaveSettings();
    m_messageBoxes.Show(this, QString::fromUtf8(texts::kNoEnglishVoice),
                        QString::fromUtf8(texts::kNoticeCaption), IMessageBoxes::Icon::Information);
}

void CVerbamaticDlg::ApplyDisplaySettings() {
    // All values are taken from the options anew, so a caller stores a changed one first and then
    // calls this. repaint draws at once instead of at a later turn of the event loop.
    m_showBox->SetStyle({m_options.BGColor.load(), m_options.FrontColor.load(),
                         m_options.BorderColor.load(), m_options.BorderWidth.load(),
                         m_options.Font.Get(), m_options.ShowTranscription.load() != 0});
    m_showBox->SetTopMost(m_options.ShowWordBoxTopMost.load() != 0);
    m_showBox->repaint();
}

RateRange CVerbamaticDlg::GetRateRange(int kind) {
    if (kind == kRateChinese) {
        return m_speaker.GetChineseRateRange();
    }
    // Without an English engine there is no speed to show; the page shows 0 to 0.
    if (kind == kRateEnglish && m_speaker.HasEnglishEngine()) {
        return m_speaker.GetEnglishSpeedRange();
    }
    return {};
}

// Matches GetRateRange: an unknown kind, or English without an engine, is ignored, and the caller
// is not told.
void CVerbamaticDlg::SetRate(int kind, std::int32_t value) {
    if (kind == kRateChinese) {
        m_speaker.SetChineseRate(value);
    } else if (kind == kRateEnglish && m_speaker.HasEnglishEngine()) {
        m_speaker.SetEnglishSpeed(value);
    }
}

bool CVerbamaticDlg::SelectEnglishVoice(std::int32_t index) {
    return m_speaker.SelectEnglishVoice(index);
}

bool CVerbamaticDlg::SetAudioFormat(std::int32_t code) {
    return m_speaker.SetAudioFormat(code);
}

void CVerbamaticDlg::HideToTray() {
    // Without a notification area a hidden window could never come back: it minimises instead.
    // A Wayland window cannot bring itself back from being minimised, not even at a second
    // start: there it stays as it is.
    if (!m_trayIcon->IsAvailable()) {
        // During Initialize the window is not visible yet, so it is not minimised and the show()
        // that follows brings it up normally.
        if (isVisible() && !QGuiApplication::platformName().startsWith(QStringLiteral("wayland"))) {
            showMinimized();
        }
        return;
    }
    hide();
    m_trayIcon->Add(artwork::AppIcon(), QString::fromUtf8(texts::kTrayTip));
}

// Also serves a window that is minimised or merely covered: showNormal undoes hiding and
// minimising, raise puts it on top, and activateWindow asks for the keyboard.
void CVerbamaticDlg::ShowFromTray() {
    showNormal();
    raise();
    activateWindow();
}

void CVerbamaticDlg::OnOK() {
    HideToTray();
    SaveSettings();
}

void CVerbamaticDlg::SaveSettings() {
    // Save comes first in the test, so it is tried on every call; m_toldSettingsUnsaved only
    // silences the message.
    if (m_options.Save() || m_toldSettingsUnsaved) {
        return;
    }
    // Said once: a read-only settings folder fails every save alike.
    m_toldSettingsUnsaved = true;
    const QString text = QString::fromUtf8(texts::kSettingsNotSavedFormat)
                             .arg(QString::fromStdString(m_options.StoreFile().string()));
    SetStatus(text);
    std::fprintf(stderr, "Verbamatic: %s\n", text.toLocal8Bit().constData());
}

void CVerbamaticDlg::SetStatus(const QString& text) {
    if (m_libraryPage != nullptr) {
        m_libraryPage->SetStatus(text);
    }
}

// Reached from the button, the tray menu, the media bridge, the window's close button and a
// termination signal, so a call that comes after the end must do nothing.
void CVerbamaticDlg::OnCancel() {
    if (m_ended) {
        return;
    }
    SaveSettings();
    m_trayIcon->Remove();
    if (m_engine.IsRunning()) {
        // Ending does not wait for the word under way, even after 停止 (which lets it finish):
        // a session manager gives a program only some seconds.
        m_engine.StopNow();
    }
    m_media.AllowIdle();
    // This window owns the box that Finish may show, so the call comes before hide(). After a
    // signal nothing is asked.
    m_records.Finish(m_messageBoxes, this, !m_endedBySignal);
    m_ended = true;
    m_learnerWindows.End();
    m_showBox->hide();
    hide();
    emit Ended();
}

void CVerbamaticDlg::OnTerminationSignal() {
    m_endedBySignal = true;
    OnCancel();
}

void CVerbamaticDlg::closeEvent(QCloseEvent* event) {
    // OnCancel hides the window itself; ignoring the event keeps Qt from closing it as well.
    event->ignore();
    OnCancel();
}

void CVerbamaticDlg::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // Before Qt gives the keyboard to the first control in the Tab order (the tab bar, or
        // the window's own buttons, where Esc ends the program).
        FocusCurrentPage();
    }
    // Without a notification area HideToTray would minimise the window again and bring this same
    // event back, over and over.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && m_trayIcon->IsAvailable()) {
        // Minimising goes to the tray; once the state change is through, so that the window
        // comes back normal.
        QTimer::singleShot(0, this, [this] {
            setWindowState(windowState() & ~Qt::WindowMinimized);
            HideToTray();
        });
    }
}

void CVerbamaticDlg::FocusCurrentPage() {
    // Back from another window (a click on the show box, Alt+Tab) with no widget of its own
    // holding the keyboard, the window's keys would go nowhere; the window as such is no place
    // either: Esc there ends the program.
    if (m_ended || m_libraryPage == nullptr || !isActiveWindow()) {
        return;
    }
    const QWidget* focused = focusWidget();
    // focusWidget remembers the last control that had the keyboard, even one on a page now hidden.
    // Only a visible child counts, and Qt is then left to give the keyboard back to it.
    if (focused != nullptr && focused != this && focused->isVisible()) {
        return;
    }
    CFocusReturn::FocusPage(Tabs().Page(Tabs().Current()));
}

void CVerbamaticDlg::OpenAbout() {
    // exec returns only when the dialog is closed, so it can live on the stack.
    CAboutDlg about(this);
    about.exec();
}

void CVerbamaticDlg::ShowBoxMessage(const char* utf8) {
    m_showBox->ShowMessage(Gbk(utf8));
}

}  // namespace verbamatic
