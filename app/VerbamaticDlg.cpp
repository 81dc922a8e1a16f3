#include "VerbamaticDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QShortcut>
#include <QGuiApplication>
#include <QThreadPool>
#include <QTimer>
#include <chrono>
#include <cstdio>

#include "AboutDlg.h"
#include "DictationDialog.h"
#include "LibraryListModel.h"
#include "ReviewBook.h"
#include "SystemErrorText.h"
#include "Artwork.h"
#include "GbkCodec.h"
#include "LibraryFolder.h"
#include "MarkedLibraries.h"
#include "StoredSpeechSettings.h"
#include "Texts.h"
#include "ProgressDialog.h"
#include "ProgressWindow.h"
#include "ReadDialog.h"
#include "WordBarDialog.h"
#include "WordCardDialog.h"
#include "WordLibraryDialog.h"
#include "ui_VerbamaticDlg.h"

namespace verbamatic {

namespace {

std::string Gbk(const char* utf8) {
    return Utf8ToGbk(utf8).value_or("");
}

}  // namespace

CVerbamaticDlg::CVerbamaticDlg(MainWindowParts parts, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_ui(new Ui::VerbamaticDlg),
      m_messageBoxes(*parts.messageBoxes),
      m_showBox(std::make_unique<CWordShowBox>()),
      m_markingShowBox(
          *m_showBox,
          [this](const std::string& word) {
              return m_record ? m_record->MarkOf(word) : WordMark::None;
          },
          [this] {
              if (m_progressPage != nullptr) {
                  m_progressPage->UpdateMarkButtons();
              }
              const ShowBoxContent& shown = m_showBox->Content();
              if (m_media && shown.wordMode) {
                  m_media->SetTrack(m_shownPosition, QString::fromStdString(GbkToUtf8(shown.word)),
                                    QString::fromStdString(GbkToUtf8(shown.meaning)),
                                    // The album is the library's name, as a learner says it:
                                    // without the file's extension.
                                    LibraryDisplayName(
                                        std::filesystem::path(m_options.LibraryPath).stem().string()));
              }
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
                        : std::make_unique<CFontChooserDialog>(*m_colorChooser, this)) {
    m_waker.SetEngine(&m_engine);
    m_engine.SetExampleSource(&m_exampleSource);
    m_engine.SetTranscriber(&m_transcriber);
    m_record = CLearnerRecord::Open(parts.recordFile, &m_recordProblem);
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
    connect(m_showBox.get(), &CWordShowBox::MarkKnownRequested, this,
            [this](const ShowBoxContent& shown) { MarkWord(WordMark::Known, shown); });
    connect(m_showBox.get(), &CWordShowBox::MarkNewRequested, this,
            [this](const ShowBoxContent& shown) { MarkWord(WordMark::New, shown); });
    connect(m_showBox.get(), &CWordShowBox::UndoMarkRequested, this, [this] { UndoMark(); });
    // The same keys as on the show box, while the main window is active.
    connect(new QShortcut(QKeySequence(kMarkKnownKey), this), &QShortcut::activated, this,
            [this] { MarkShownWord(WordMark::Known); });
    connect(new QShortcut(QKeySequence(kMarkNewKey), this), &QShortcut::activated, this,
            [this] { MarkShownWord(WordMark::New); });
    connect(new QShortcut(QKeySequence(kUndoMarkKey), this), &QShortcut::activated, this,
            [this] { UndoMark(); });
    connect(m_showBox.get(), &CWordShowBox::LookUpRequested, this,
            &CVerbamaticDlg::LookUpWordOf);
    connect(new QShortcut(QKeySequence(kLookUpKey), this), &QShortcut::activated, this,
            &CVerbamaticDlg::LookUpShownWord);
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

CVerbamaticDlg::~CVerbamaticDlg() {
    // While the window is still whole: the worker may hand over to it until it is gone.
    m_engine.Shutdown();
    m_progressWindow.reset();
    // A card closed a moment ago may still have a thread of the pool reading the example book.
    QThreadPool::globalInstance()->waitForDone();
}

void CVerbamaticDlg::SetTrayMenu() {
    m_trayIcon->SetMenu({{QString::fromUtf8(texts::kTrayShow), [this] { ShowFromTray(); }},
                         {QString::fromUtf8(texts::kTrayProgress), [this] { OpenProgressWindow(); }},
                         {QString(), nullptr},
                         {QString::fromUtf8(texts::kTrayExit), [this] { OnCancel(); }}});
}

void CVerbamaticDlg::OpenProgressWindow() {
    if (m_ended) {
        return;
    }
    if (!m_progressWindow) {
        m_progressWindow = std::make_unique<CProgressWindow>(*this);
    }
    m_progressWindow->Open();
}

CTabControl& CVerbamaticDlg::Tabs() {
    return *m_ui->m_tab;
}

void CVerbamaticDlg::Initialize() {
    ChooseEnglishVoice();

    CTabControl& tabs = Tabs();
    m_libraryPage = new CWordLibraryDialog(*this, m_messageBoxes);
    tabs.AddTab(QString::fromUtf8(texts::kTabLibraries), m_libraryPage);
    m_readPage = new CReadDialog(*this);
    tabs.AddTab(QString::fromUtf8(texts::kTabReading), m_readPage);
    m_displayPage = new CWordBarDialog(*this, *m_colorChooser, *m_fontChooser);
    tabs.AddTab(QString::fromUtf8(texts::kTabDisplay), m_displayPage);
    m_progressPage = new CProgressDialog(*this);
    connect(m_progressPage, &CProgressDialog::ReviewLimitChanged, this, [this] {
        if (m_progressWindow) {
            m_progressWindow->RecordChanged();
        }
    });
    tabs.AddTab(QString::fromUtf8(texts::kTabProgress), m_progressPage);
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
    if (!m_record) {
        // Said once, where the learner looks: the trainer goes on without a record.
        m_libraryPage->SetStatus(QString::fromStdString(m_recordProblem));
    } else {
        // 生词本 and 熟词本 follow the record again after a kill that came between a mark and
        // their rewrite.
        std::error_code noFolder;
        const auto lib = LibraryFolder(std::filesystem::current_path(noFolder));
        if (std::filesystem::is_directory(lib, noFolder) && !MarkedLibrariesMatch(*m_record, lib)) {
            WriteMarkedLibraries(*m_record, lib);
        }
        // The record's check ends on its own thread; its verdict, and anything else the record
        // has to say, reaches the status line within a second, and what it could not take is
        // tried again as often.
        m_recordTimer = new QTimer(this);
        m_recordTimer->setInterval(1000);
        connect(m_recordTimer, &QTimer::timeout, this, [this] { KeepTryingTheRecord(); });
        m_recordTimer->start();
        TellRecordNews();
    }
    m_media = std::make_unique<CMediaPlayerService>(*this);
    HideToTray();
    ApplyDisplaySettings();
}

namespace {

// A library goes by its name in Lib.
std::string LibraryName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

const IWordFilter* CVerbamaticDlg::WordsToPassOver(const std::string& library) {
    // 熟词本 holds nothing but known words: it is never passed over.
    const bool skip = m_record && m_options.SkipKnown.load() != 0 && library != kKnownWordsLibrary;
    if (!skip) {
        return nullptr;
    }
    // Read when first needed rather than at start-up: a long-kept record holds tens of
    // thousands of them.
    if (!m_knownWordsRead) {
        m_knownWords.Assign(m_record->KnownWordKeys());
        m_knownWordsRead = true;
    }
    return &m_knownFilter;
}

bool CVerbamaticDlg::Play() {
    m_engine.SetWordFilter(WordsToPassOver(LibraryName(m_options.LibraryPath)));
    std::uint32_t start = 1;
    std::uint32_t expectedCount = 0;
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
        TellPlaybackStatus(CMediaPlayerService::Status::Playing);
    }
    return playing;
}

std::optional<LibraryPosition> CVerbamaticDlg::LastPosition(const std::string& library) {
    return m_record ? m_record->Position(library) : std::nullopt;
}

std::vector<std::string> CVerbamaticDlg::LibrariesPlayedLast() {
    std::vector<std::string> names;
    if (m_record) {
        for (const CLearnerRecord::LibraryProgress& library : m_record->Positions()) {
            names.push_back(library.library);
        }
    }
    return names;
}

bool CVerbamaticDlg::MarkWord(WordMark mark, const ShowBoxContent& shown) {
    if (!shown.wordMode || shown.word.empty()) {
        return false;
    }
    return MarkWord({shown.word, shown.phonetic, shown.meaning, mark, Now()});
}

bool CVerbamaticDlg::MarkWord(const MarkedWord& word) {
    const WordMark mark = word.mark;
    const std::optional<MarkedWord> before = m_record ? m_record->Marked(word.word) : std::nullopt;
    // A mark kept back (a full disk, the record held) is the learner's all the same: it is
    // written as soon as the record takes it.
    if (!m_record || !AfterRecordChange(m_record->SetMark(word, word.markedAt))) {
        if (m_libraryPage != nullptr) {
            m_libraryPage->SetStatus(QString::fromUtf8(texts::kMarkNotSaved));
        }
        return false;
    }
    m_lastMark.emplace(word, before);
    AfterMarkChange(word.word, mark);
    TellMark(QString::fromUtf8(texts::kMarkedFormat)
                 .arg(QString::fromUtf8(mark == WordMark::Known ? kMarkKnownText : kMarkNewText),
                      QString::fromStdString(GbkToUtf8(word.word))),
             CMarkingShowBox::SignFor(mark));
    return true;
}

void CVerbamaticDlg::TellMark(const QString& text, ShowBoxContent::Sign sign) {
    // Seen wherever the learner looks: on the box, and on the page when the window is open.
    m_showBox->ShowNote(Utf8ToGbk(text.toStdString()).value_or(std::string()), sign);
    if (m_libraryPage != nullptr) {
        m_libraryPage->ShowNote(text);
    }
}

bool CVerbamaticDlg::UndoMark() {
    if (!m_lastMark || !m_record) {
        return false;
    }
    const auto& [word, before] = *m_lastMark;
    const WriteOutcome outcome = m_record->UndoMark(word, before);
    if (!AfterRecordChange(outcome)) {
        if (m_libraryPage != nullptr) {
            m_libraryPage->SetStatus(QString::fromUtf8(texts::kMarkNotSaved));
        }
        return false;
    }
    // Another trainer's later mark stays: the word shows what the record holds.
    const WordMark restored = outcome.kind() == WriteOutcome::Written
                                  ? m_record->MarkOf(word.word)
                                  : (before ? before->mark : WordMark::None);
    const std::string text = word.word;
    m_lastMark.reset();
    AfterMarkChange(text, restored);
    TellMark(QString::fromUtf8(texts::kMarkUndoneFormat).arg(QString::fromStdString(GbkToUtf8(text))),
             ShowBoxContent::Sign::None);
    return true;
}

bool CVerbamaticDlg::AfterRecordChange(WriteOutcome outcome) {
    if (outcome.kind() != WriteOutcome::Written) {
        TellRecordNews();
    }
    return outcome.kind() != WriteOutcome::Refused;
}

void CVerbamaticDlg::AfterMarkChange(const std::string& word, WordMark mark) {
    if (!m_knownWordsRead) {
        // Nothing to follow: the words are read from the record when first needed.
    } else if (mark == WordMark::Known) {
        m_knownWords.Add(word);
    } else {
        m_knownWords.Remove(word);
    }
    std::error_code noFolder;
    if (!WriteMarkedLibraries(*m_record, LibraryFolder(std::filesystem::current_path(noFolder))) &&
        m_libraryPage != nullptr) {
        m_libraryPage->SetStatus(QString::fromUtf8(texts::kMarkedLibrariesNotWritten));
    }
    if (m_showBox->Content().wordMode && m_showBox->Content().word == word) {
        m_showBox->SetSign(CMarkingShowBox::SignFor(mark));
    }
    m_showBox->SetUndoAvailable(m_lastMark.has_value());
    RefreshProgressPage();
}

void CVerbamaticDlg::KeepTryingTheRecord() {
    if (!m_record) {
        return;
    }
    if (m_record->HasPending() && m_record->WritePending()) {
        // Marks among what was kept back: the two libraries follow the record again.
        std::error_code noFolder;
        WriteMarkedLibraries(*m_record, LibraryFolder(std::filesystem::current_path(noFolder)));
        RefreshProgressPage();
    }
    TellRecordNews();
}

void CVerbamaticDlg::TellRecordNews() {
    if (!m_record) {
        return;
    }
    if (const std::string news = m_record->TakeNews(); !news.empty() && m_libraryPage != nullptr) {
        m_libraryPage->SetStatus(QString::fromStdString(news));
    }
}

WordState CVerbamaticDlg::StateOf(std::string_view word) const {
    return ReadWordState(m_record.get(), word);
}

void CVerbamaticDlg::LookUpShownWord() {
    LookUpWordOf(m_showBox->Content());
}

void CVerbamaticDlg::LookUpWordOf(const ShowBoxContent& shown) {
    if (shown.wordMode && !shown.word.empty()) {
        LookUp(shown.word, shown.phonetic);
    }
}

void CVerbamaticDlg::LookUp(const std::string& word, const std::string& phonetic) {
    if (word.empty()) {
        return;
    }
    // The card has the learner's attention: the library waits for it, as a paused one does.
    const bool resume = m_engine.IsPlaying() && !m_engine.IsPaused() && m_libraryPage != nullptr;
    if (resume) {
        m_libraryPage->OnPause();  // the page's buttons follow
    }
    WordCard card;
    card.word = word;
    card.phonetic = phonetic;
    card.transcription = m_transcriber.Transcribe(word);
    card.state = StateOf(word);
    std::error_code noFolder;
    // Over the dictation dialog when it asks, so that the card is not hidden behind it.
    QWidget* over = QApplication::activeModalWidget() != nullptr ? QApplication::activeModalWidget()
                                                                 : this;
    CWordCardDialog dialog(std::move(card), LibraryFolder(std::filesystem::current_path(noFolder)),
                           &m_exampleBook, *this, m_playbackSpeaker, over);
    if (m_showBox->isVisible()) {
        dialog.KeepClearOf(m_showBox->frameGeometry());
    }
    dialog.exec();
    if (resume && m_engine.IsPlaying() && m_engine.IsPaused()) {
        m_libraryPage->OnResume();
    }
}

std::string CVerbamaticDlg::ShownWord() const {
    const ShowBoxContent& shown = m_showBox->Content();
    return shown.wordMode ? shown.word : std::string();
}

void CVerbamaticDlg::RefreshProgressPage() {
    if (m_progressWindow) {
        m_progressWindow->RecordChanged();
    }
    if (m_progressPage != nullptr && m_progressPage->isVisible()) {
        m_progressPage->Refresh();
    } else if (m_progressPage != nullptr) {
        m_progressPage->UpdateMarkButtons();
    }
}

namespace {

// Dictation times answers by the monotonic clock.
class CSteadyDictationClock : public IDictationClock {
public:
    std::chrono::milliseconds Now() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
};

}  // namespace

double CVerbamaticDlg::DesiredRetention() const {
    return static_cast<double>(m_options.DesiredRetention.load()) / 100.0;
}

void CVerbamaticDlg::Dictate(const std::string& library) {
    std::error_code noFolder;
    std::uint32_t start = 1;
    if (const auto last = LastPosition(library); last && last->position < last->count) {
        start = last->position;
    }
    CLibraryDictation source(LibraryFolder(std::filesystem::current_path(noFolder)) / library, start);
    if (!source.Load()) {
        m_messageBoxes.Show(this,
                            QString::fromUtf8(texts::kLibraryOpenFailedFormat)
                                .arg(LibraryDisplayName(library),
                                     QString::fromStdString(SystemErrorText(source.LoadError()))),
                            QString::fromUtf8(texts::kAppName), IMessageBoxes::Icon::Warning);
        return;
    }
    RunDictation(LibraryDisplayName(library), source);
}

void CVerbamaticDlg::ReviewDueWords() {
    if (!m_record) {
        return;
    }
    const CReviewScheduler scheduler(DesiredRetention());
    const CReviewBook book(*m_record, scheduler);
    CDueDictation source(book, [] { return Now(); }, m_options.DailyReviewLimit.load());
    RunDictation(QString::fromUtf8(texts::kDictationReviewTitle), source);
}

bool CVerbamaticDlg::RunDictation(const QString& title, IDictationSource& source) {
    if (!m_speaker.HasEnglishEngine()) {
        m_messageBoxes.Show(this, QString::fromUtf8(texts::kDictationNoEnglish),
                            QString::fromUtf8(texts::kAppName), IMessageBoxes::Icon::Information);
        return false;
    }
    if (m_engine.IsPlaying() && m_libraryPage != nullptr) {
        m_libraryPage->OnStop();  // the page's buttons follow
    }
    const CSteadyDictationClock clock;
    CDictationDialog dialog(title, source, *this, m_playbackSpeaker, clock,
                            static_cast<int>(m_options.DictationRoundSize.load()), this);
    dialog.SetExamples(&m_exampleBook);
    // The desktop's player controls reach the trainer under the modal dialog: a library played
    // then would talk over the words asked.
    m_dictating = true;
    if (m_media) {
        m_media->SetPlayable(false);
    }
    dialog.exec();
    m_dictating = false;
    if (m_media) {
        m_media->SetPlayable(true);
    }
    m_options.DictationRoundSize = dialog.RoundSize();
    RefreshProgressPage();
    return true;
}

bool CVerbamaticDlg::KeepReview(const DictationWord& word, Grade grade) {
    if (!m_record) {
        return false;
    }
    const CReviewScheduler scheduler(DesiredRetention());
    CReviewBook book(*m_record, scheduler);
    if (!AfterRecordChange(book.Review(word, grade, Now()))) {
        return false;
    }
    if (grade == Grade::Again) {
        // Into 生词本: no longer known.
        AfterMarkChange(word.word, WordMark::New);
    }
    return true;
}

void CVerbamaticDlg::KeepHeard(std::string_view word, std::chrono::milliseconds listened) {
    if (m_record) {
        AfterRecordChange(m_record->RecordHeard(word, LibraryName(m_options.LibraryPath), Now(),
                                                listened.count()));
        RefreshProgressPage();
    }
}

void CVerbamaticDlg::Pause() {
    m_engine.Pause();
    if (m_engine.IsPlaying()) {
        TellPlaybackStatus(CMediaPlayerService::Status::Paused);
    }
}

void CVerbamaticDlg::Resume() {
    m_engine.Resume();
    if (m_engine.IsPlaying()) {
        TellPlaybackStatus(CMediaPlayerService::Status::Playing);
    }
}

void CVerbamaticDlg::Stop() {
    m_engine.Stop();
    TellPlaybackStatus(CMediaPlayerService::Status::Stopped);
}

void CVerbamaticDlg::TellPlaybackStatus(CMediaPlayerService::Status status) {
    if (m_media) {
        m_media->SetStatus(status);
    }
    m_idleInhibitor.SetPlaying(status == CMediaPlayerService::Status::Playing);
}

void CVerbamaticDlg::MediaPlay() {
    if (m_libraryPage == nullptr || m_dictating) {
        return;
    }
    if (m_engine.IsPlaying()) {
        if (m_engine.IsPaused()) {
            m_libraryPage->OnResume();  // the page's buttons follow
        }
        return;
    }
    m_libraryPage->PlayFromOutside();
}

void CVerbamaticDlg::MediaPause() {
    if (m_libraryPage != nullptr && m_engine.IsPlaying() && !m_engine.IsPaused()) {
        m_libraryPage->OnPause();
    }
}

void CVerbamaticDlg::MediaStop() {
    if (m_libraryPage != nullptr && m_engine.IsPlaying()) {
        m_libraryPage->OnStop();
    }
}

void CVerbamaticDlg::KeepPosition(std::uint32_t position, std::uint32_t count) {
    m_shownPosition = position;
    if (m_record) {
        AfterRecordChange(
            m_record->SavePosition(LibraryName(m_options.LibraryPath), {position, count}, Now()));
        if (m_progressWindow) {
            m_progressWindow->RecordChanged();
        }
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
        if (isVisible() && !QGuiApplication::platformName().startsWith(QStringLiteral("wayland"))) {
            showMinimized();
        }
        return;
    }
    hide();
    m_trayIcon->Add(artwork::AppIcon(), QString::fromUtf8(texts::kTrayTip));
}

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
    if (m_options.Save() || m_toldSettingsUnsaved) {
        return;
    }
    // Said once: a read-only settings folder fails every save alike.
    m_toldSettingsUnsaved = true;
    const QString text = QString::fromUtf8(texts::kSettingsNotSavedFormat)
                             .arg(QString::fromStdString(m_options.StoreFile().string()));
    if (m_libraryPage != nullptr) {
        m_libraryPage->SetStatus(text);
    }
    std::fprintf(stderr, "Verbamatic: %s\n", text.toLocal8Bit().constData());
}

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
    m_idleInhibitor.SetPlaying(false);
    if (m_record && m_record->HasPending() && !m_record->WritePending()) {
        // The last chance: what the record still could not take ends with the program.
        std::fprintf(stderr, "Verbamatic: %s\n", m_record->TakeNews().c_str());
        std::fprintf(stderr, "Verbamatic: 学习记录没能写入本次的部分学习进度.\n");
    }
    m_ended = true;
    if (m_progressWindow) {
        m_progressWindow->hide();
    }
    m_showBox->hide();
    hide();
    emit Ended();
}

void CVerbamaticDlg::closeEvent(QCloseEvent* event) {
    event->ignore();
    OnCancel();
}

void CVerbamaticDlg::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() && m_trayIcon->IsAvailable()) {
        // Minimising goes to the tray; once the state change is through, so that the window
        // comes back normal.
        QTimer::singleShot(0, this, [this] {
            setWindowState(windowState() & ~Qt::WindowMinimized);
            HideToTray();
        });
    }
}

void CVerbamaticDlg::OpenAbout() {
    CAboutDlg about(this);
    about.exec();
}

void CVerbamaticDlg::ShowBoxMessage(const char* utf8) {
    m_showBox->ShowMessage(Gbk(utf8));
}

}  // namespace verbamatic
