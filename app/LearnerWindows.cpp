/*
 * Opens the learner's dialogs over the main window and keeps the progress page and window in step
 * with the record. Dictation and review each build a source of words and share one routine that
 * stops playback and runs the modal dialog; its answers come back through KeepReview, which writes
 * them to the record. The word card only pauses playback and resumes it afterwards. Changes to
 * marks or to the record arrive as signals and refresh the figures.
 */
#include "LearnerWindows.h"

#include <QApplication>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "CmuTranscriber.h"
#include "DictationDialog.h"
#include "ExampleBook.h"
#include "FocusReturn.h"
#include "LibraryFolder.h"
#include "LibraryListModel.h"
#include "MarkController.h"
#include "MessageBoxes.h"
#include "PlaybackButtons.h"
#include "ProgressDialog.h"
#include "ProgressWindow.h"
#include "RecordKeeper.h"
#include "ReviewBook.h"
#include "SystemErrorText.h"
#include "Texts.h"
#include "WordCardDialog.h"
#include "WordSpeaker.h"

namespace verbamatic {

namespace {

// Dictation times answers by the monotonic clock.
class CSteadyDictationClock : public IDictationClock {
public:
    std::chrono::milliseconds Now() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
};

// The error_code overload does not throw when the current directory cannot be read; it yields an
// empty path, which is passed on.
std::filesystem::path LibFolder() {
    std::error_code noFolder;
    return LibraryFolder(std::filesystem::current_path(noFolder));
}

}  // namespace

CLearnerWindows::CLearnerWindows(QWidget& window, IMessageBoxes& messageBoxes, COptions& options,
                                 const CWordSpeaker& speaker, IPlaybackSpeaker& voice,
                                 CExampleBook& examples, const CCmuTranscriber& transcriber,
                                 const CWordShowBox& showBox, CRecordKeeper& records,
                                 CMarkController& marks, CPlaybackButtons& playback)
    : m_window(window),
      m_messageBoxes(messageBoxes),
      m_options(options),
      m_speaker(speaker),
      m_voice(voice),
      m_examples(examples),
      m_transcriber(transcriber),
      m_showBox(showBox),
      m_records(records),
      m_marks(marks),
      m_playback(playback) {
    // Both sources lead to the same refresh, so a mark made anywhere reaches the page and the
    // window without its caller asking.
    connect(&m_marks, &CMarkController::MarksChanged, this, &CLearnerWindows::RefreshProgress);
    connect(&m_records, &CRecordKeeper::Changed, this, &CLearnerWindows::RefreshProgress);
}

CLearnerWindows::~CLearnerWindows() = default;

void CLearnerWindows::SetProgressPage(CProgressDialog* page) {
    m_progressPage = page;
    // The window is looked up when the signal comes, not now: it may be created long after the
    // page is set, or be gone again.
    connect(m_progressPage, &CProgressDialog::ReviewLimitChanged, this, [this] {
        if (m_progressWindow) {
            m_progressWindow->ReviewLimitChanged();
        }
    });
}

void CLearnerWindows::OpenProgressWindow() {
    if (m_ended) {
        return;
    }
    // Created on first use and then kept, so opening it again shows the same window.
    if (!m_progressWindow) {
        m_progressWindow = std::make_unique<CProgressWindow>(*this);
    }
    m_progressWindow->Open();
}

// A hidden page is spared the full refresh, but its mark buttons are still brought up to date.
void CLearnerWindows::RefreshProgress() {
    RefreshProgressWindow();
    if (m_progressPage != nullptr && m_progressPage->isVisible()) {
        m_progressPage->Refresh();
    } else if (m_progressPage != nullptr) {
        m_progressPage->UpdateMarkButtons();
    }
}

void CLearnerWindows::RefreshProgressWindow() {
    if (m_progressWindow) {
        m_progressWindow->RecordChanged();
    }
}

void CLearnerWindows::ShownWordChanged() {
    if (m_progressPage != nullptr) {
        m_progressPage->UpdateMarkButtons();
    }
}

void CLearnerWindows::End() {
    // Set for good: from here on OpenProgressWindow returns at once. The window is only hidden
    // here; CloseProgressWindow destroys it.
    m_ended = true;
    if (m_progressWindow) {
        m_progressWindow->hide();
    }
}

void CLearnerWindows::CloseProgressWindow() {
    // The window was built with a reference to this object, so it must be destroyed while this
    // object still lives.
    m_progressWindow.reset();
}

const CLearnerRecord* CLearnerWindows::Record() const {
    return m_records.Record();
}

std::string CLearnerWindows::RecordProblem() const {
    return m_records.Problem();
}

std::string CLearnerWindows::ShownWord() const {
    const ShowBoxContent& shown = m_showBox.Content();
    // Outside word mode the box's text does not count as a word, and the caller gets an empty
    // string.
    return shown.wordMode ? shown.word : std::string();
}

bool CLearnerWindows::CanUndoMark() const {
    return m_marks.CanUndoMark();
}

bool CLearnerWindows::MarkShownWord(WordMark mark) {
    return m_marks.MarkShownWord(mark);
}

bool CLearnerWindows::UndoMark() {
    return m_marks.UndoMark();
}

double CLearnerWindows::DesiredRetention() const {
    // The option holds a whole percentage: 90 becomes 0.9 for the scheduler.
    return static_cast<double>(m_options.DesiredRetention.load()) / 100.0;
}

void CLearnerWindows::LookUpShownWord() {
    LookUpWordOf(m_showBox.Content());
}

void CLearnerWindows::LookUpWordOf(const ShowBoxContent& shown) {
    if (shown.wordMode && !shown.word.empty()) {
        LookUp(shown.word, shown.phonetic);
    }
}

void CLearnerWindows::LookUp(const std::string& word, const std::string& phonetic) {
    if (word.empty()) {
        return;
    }
    // The card has the learner's attention: the library waits for it, as a paused one does.
    const CFocusReturn focus(m_window);
    // Only a library that is really being read is paused. One the learner had already paused
    // leaves this false and so stays paused when the card closes.
    const bool resume = m_playback.IsPlaying() && !m_playback.IsPaused() && m_playback.HasPage();
    if (resume) {
        m_playback.Pause();  // the page's buttons follow
    }
    // The card is filled before the dialog opens: the transcription is worked out from the word
    // itself, while `phonetic` is what the caller saw beside it.
    WordCard card;
    card.word = word;
    card.phonetic = phonetic;
    const Transcription transcription = m_transcriber.TranscribeItem(word, {});
    card.transcription = transcription.ipa;
    card.transcriptionGuessed = transcription.guessed;
    card.state = m_marks.StateOf(word);
    // Over the dictation dialog when it asks, so that the card is not hidden behind it.
    QWidget* over = QApplication::activeModalWidget() != nullptr ? QApplication::activeModalWidget()
                                                                 : &m_window;
    CWordCardDialog dialog(std::move(card), LibFolder(), &m_examples, m_marks, m_voice, over);
    if (m_showBox.isVisible()) {
        dialog.KeepClearOf(m_showBox.frameGeometry());
    }
    dialog.exec();
    // The dialog ran its own event loop, so playback may have been stopped or resumed meanwhile;
    // it is resumed only if it is still as the pause left it.
    if (resume && m_playback.IsPlaying() && m_playback.IsPaused()) {
        m_playback.Resume();
    }
    focus.Restore();
}

void CLearnerWindows::Dictate(const std::string& library) {
    std::uint32_t start = 1;
    // Takes up the kept position only when it lies before the end: 12 of 40 starts at 12, while 40
    // of 40, or a library with no kept position, starts at 1.
    if (const auto last = m_records.LastPosition(library); last && last->position < last->count) {
        start = last->position;
    }
    CLibraryDictation source(LibFolder() / library, start);
    // Loaded before the dialog is set up, so a library that cannot be read gives a message with
    // the system's reason and leaves playback alone.
    if (!source.Load()) {
        m_messageBoxes.Show(&m_window,
                            QString::fromUtf8(texts::kLibraryOpenFailedFormat)
                                .arg(LibraryDisplayName(library),
                                     QString::fromStdString(SystemErrorText(source.LoadError()))),
                            QString::fromUtf8(texts::kAppName), IMessageBoxes::Icon::Warning);
        return;
    }
    RunDictation(LibraryDisplayName(library), source);
}

void CLearnerWindows::ReviewDueWords() {
    CLearnerRecord* record = m_records.Record();
    if (record == nullptr) {
        return;
    }
    // The scheduler, the book and the source are locals that live until RunDictation returns,
    // which is after the modal dialog has closed.
    const CReviewScheduler scheduler(DesiredRetention());
    const CReviewBook book(*record, scheduler);
    CDueDictation source(
        book, [] { return CRecordKeeper::Now(); }, m_options.DailyReviewLimit.load());
    RunDictation(QString::fromUtf8(texts::kDictationReviewTitle), source);
}

bool CLearnerWindows::RunDictation(const QString& title, IDictationSource& source) {
    // Checked before anything is touched: without an English voice a playing library goes on.
    if (!m_speaker.HasEnglishEngine()) {
        m_messageBoxes.Show(&m_window, QString::fromUtf8(texts::kDictationNoEnglish),
                            QString::fromUtf8(texts::kAppName), IMessageBoxes::Icon::Information);
        return false;
    }
    // Taken before the page's buttons change with the stop.
    const CFocusReturn focus(m_window);
    // The words asked must not wait for the word under way to be read to its end.
    m_playback.StopAtOnce();
    // Declared before the dialog, so it is destroyed after it.
    const CSteadyDictationClock clock;
    CDictationDialog dialog(title, source, *this, m_voice, clock,
                            static_cast<int>(m_options.DictationRoundSize.load()), &m_window);
    dialog.SetExamples(&m_examples);
    // The desktop's player controls reach the trainer under the modal dialog: a library played
    // then would talk over the words asked.
    emit DictationOpen(true);
    dialog.exec();
    emit DictationOpen(false);
    // The learner may have chosen another round size in the dialog; it is kept for the next one.
    m_options.DictationRoundSize = dialog.RoundSize();
    // The page was left alone while answers came in, apart from those that changed a mark, so it
    // catches up here.
    RefreshProgress();
    // Not wherever the refreshed page leaves it: a digit typed next would land in a setting.
    focus.Restore();
    return true;
}

bool CLearnerWindows::KeepReview(const DictationWord& word, Grade grade) {
    CLearnerRecord* record = m_records.Record();
    if (record == nullptr) {
        return false;
    }
    // Built anew for each answer, so a changed retention setting counts from the next one.
    const CReviewScheduler scheduler(DesiredRetention());
    CReviewBook book(*record, scheduler);
    // Read before the review is recorded, since the review itself can change it and the comparison
    // below needs the earlier state.
    const bool masteredBefore = record->IsMastered(word.word);
    // When the record does not take the review, false goes back and neither the marks nor the
    // progress window are touched.
    if (!m_records.Took(book.Review(word, grade, CRecordKeeper::Now()))) {
        return false;
    }
    // A word mastered before and after a passing grade skips this, which spares writing the marked
    // libraries again at each answer. Again always goes through, whatever the mastery.
    if (grade == Grade::Again || record->IsMastered(word.word) != masteredBefore) {
        // Into 生词本: no longer known, or no longer mastered; or out of it, mastered now.
        m_marks.AfterMarkChange(word.word, WordMark::New);
    }
    // Every answer shows in the open progress window, not only those that change a mark; the
    // page under the dialog follows when it closes.
    RefreshProgressWindow();
    return true;
}

}  // namespace verbamatic
