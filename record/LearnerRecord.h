#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DaySummaryTable.h"
#include "HeardTable.h"
#include "MarkTable.h"
#include "PositionTable.h"
#include "RecordFile.h"
#include "RecordSchema.h"
#include "ReviewTable.h"
#include "ScheduleTable.h"

namespace verbamatic {

// The learner's record, whole: the file (CRecordFile) and one room per table, handed out
// together so that a caller holds one thing. Each operation below is its room's, under the same
// name; what each does is told there. Times are seconds since the epoch; words go by their
// WordKey.
class CLearnerRecord {
public:
    static constexpr int kSchemaVersion = CRecordSchema::kVersion;
    using Check = CRecordFile::Check;
    using Refusal = CRecordFile::Refusal;
    using LibraryProgress = CPositionTable::LibraryProgress;
    using Listening = CHeardTable::Listening;
    using LibraryHeard = CHeardTable::LibraryHeard;

    // As CRecordFile::Open and OpenForReading: null, with the reason in `problem`, when the
    // record cannot be used (for a reader, an empty reason when there is none yet).
    // What waits for the check of the pages goes in first, while the rooms it writes through are
    // still there.
    ~CLearnerRecord();

    static std::unique_ptr<CLearnerRecord> Open(const std::filesystem::path& file,
                                                std::string* problem = nullptr);
    static std::unique_ptr<CLearnerRecord> OpenForReading(const std::filesystem::path& file,
                                                          std::string* problem = nullptr,
                                                          Refusal* refusal = nullptr);
    static std::filesystem::path DefaultFile() { return CRecordFile::DefaultFile(); }
    CLearnerRecord(const CLearnerRecord&) = delete;
    CLearnerRecord& operator=(const CLearnerRecord&) = delete;

    // The rooms.
    CRecordFile& RecordFile() { return *m_file; }
    const CRecordFile& RecordFile() const { return *m_file; }
    CPositionTable& PositionTable() { return m_positions; }
    const CPositionTable& PositionTable() const { return m_positions; }
    CMarkTable& MarkTable() { return m_marks; }
    const CMarkTable& MarkTable() const { return m_marks; }
    CHeardTable& HeardTable() { return m_heard; }
    const CHeardTable& HeardTable() const { return m_heard; }
    CScheduleTable& ScheduleTable() { return m_schedule; }
    const CScheduleTable& ScheduleTable() const { return m_schedule; }
    CDaySummaryTable& DaySummaryTable() { return m_days; }
    const CDaySummaryTable& DaySummaryTable() const { return m_days; }
    CReviewTable& ReviewTable() { return m_reviews; }
    const CReviewTable& ReviewTable() const { return m_reviews; }

    // The file's life.
    const std::filesystem::path& File() const { return m_file->File(); }
    bool Opened() const { return m_file->Opened(); }
    Check Checked() const { return m_file->Checked(); }
    void WaitForCheck() { m_file->WaitForCheck(); }
    std::string TakeNews() { return m_file->TakeNews(); }
    bool HasPending() const { return m_file->HasPending(); }
    std::size_t PendingCount() const { return m_file->PendingCount(); }
    bool Owing() const { return m_file->Owing(); }
    bool WritePending() { return m_file->WritePending(); }
    void Interrupt() const { m_file->Interrupt(); }

    // Where each library stopped.
    WriteOutcome SavePosition(std::string_view library, LibraryPosition position,
                              std::int64_t now) {
        return m_positions.SavePosition(library, position, now);
    }
    std::optional<LibraryPosition> Position(std::string_view library) const {
        return m_positions.Position(library);
    }
    std::vector<LibraryProgress> Positions() const { return m_positions.Positions(); }

    // The words marked known or new.
    WriteOutcome SetMark(const MarkedWord& word, std::int64_t now) {
        return m_marks.SetMark(word, now);
    }
    WriteOutcome ClearMark(std::string_view word) { return m_marks.ClearMark(word); }
    WriteOutcome UndoMark(const MarkedWord& mine, const std::optional<MarkedWord>& before) {
        return m_marks.UndoMark(mine, before);
    }
    WordMark MarkOf(std::string_view word) const { return m_marks.MarkOf(word); }
    std::optional<MarkedWord> Marked(std::string_view word) const { return m_marks.Marked(word); }
    std::vector<MarkedWord> WordsMarked(WordMark mark) const { return m_marks.WordsMarked(mark); }
    std::int64_t CountMarked(WordMark mark) const { return m_marks.CountMarked(mark); }
    std::int64_t CountMarkedBetween(std::int64_t from, std::int64_t to) const {
        return m_marks.CountMarkedBetween(from, to);
    }
    std::int64_t CountMarkedBefore(WordMark mark, std::int64_t to) const {
        return m_marks.CountMarkedBefore(mark, to);
    }
    std::vector<std::int64_t> MarkTimesBetween(WordMark mark, std::int64_t from,
                                               std::int64_t to) const {
        return m_marks.MarkTimesBetween(mark, from, to);
    }
    std::vector<std::string> KnownWordKeys() const { return m_marks.KnownWordKeys(); }
    std::vector<MarkedWord> WordsToLearn() const { return m_marks.WordsToLearn(); }
    std::int64_t CountMastered() const { return m_marks.CountMastered(); }
    bool IsMastered(std::string_view word) const { return m_marks.IsMastered(word); }

    // What was heard when.
    WriteOutcome RecordHeard(std::string_view word, std::string_view library, std::int64_t at,
                             std::int64_t listenedMs) {
        return m_heard.RecordHeard(word, library, at, listenedMs);
    }
    Listening HeardBetween(std::int64_t from, std::int64_t to) const {
        return m_heard.HeardBetween(from, to);
    }
    std::optional<std::int64_t> LastHeardBefore(std::int64_t time) const {
        return m_heard.LastHeardBefore(time);
    }
    std::optional<std::int64_t> FirstHeardFrom(std::int64_t time) const {
        return m_heard.FirstHeardFrom(time);
    }
    std::vector<LibraryHeard> HeardByLibrary() const { return m_heard.HeardByLibrary(); }
    // Each local date's figures, for dates' bounds (as CDaySummaryTable::WholeDays).
    std::optional<std::vector<DaySummary>> DaySummaries(
        const std::vector<std::int64_t>& bounds) const {
        return m_days.WholeDays(bounds);
    }
    std::vector<std::int64_t> FirstHeardTimesBetween(std::int64_t from, std::int64_t to) const {
        return m_heard.FirstHeardTimesBetween(from, to);
    }

    // Dictation's reviews.
    WriteOutcome SaveReview(const ReviewEntry& review) { return m_reviews.SaveReview(review); }
    std::int64_t CountReviewsBetween(std::int64_t from, std::int64_t to) const {
        return m_reviews.CountReviewsBetween(from, to);
    }
    std::int64_t CountReviewsOf(std::string_view word) const {
        return m_reviews.CountReviewsOf(word);
    }
    std::optional<std::int64_t> FirstReviewFrom(std::int64_t time) const {
        return m_reviews.FirstReviewFrom(time);
    }
    std::int64_t CountWordsReviewedBetween(std::int64_t from, std::int64_t to) const {
        return m_reviews.CountWordsReviewedBetween(from, to);
    }
    std::vector<DayReviews> ReviewsByDay(const std::vector<std::int64_t>& bounds) const {
        return m_reviews.ReviewsByDay(bounds);
    }

    // The schedule and what is due.
    std::optional<ScheduledWord> Scheduled(std::string_view word) const {
        return m_schedule.Scheduled(word);
    }
    std::vector<ScheduledWord> DueWords(std::int64_t today, std::size_t limit) const {
        return m_schedule.DueWords(today, limit);
    }
    std::vector<ScheduledWord> DueWordsMostUrgent(std::int64_t today, std::int64_t now,
                                                  std::size_t limit) const {
        return m_schedule.DueWordsMostUrgent(today, now, limit);
    }
    std::int64_t CountDue(std::int64_t today) const { return m_schedule.CountDue(today); }
    std::int64_t CountDueBetween(std::int64_t fromDay, std::int64_t toDay,
                                 std::int64_t today) const {
        return m_schedule.CountDueBetween(fromDay, toDay, today);
    }

private:
    explicit CLearnerRecord(std::unique_ptr<CRecordFile> file);

    // In the order they are made, each room after those it works with. The file comes first
    // and goes last: the changes it keeps back call into the rooms, and it runs none as it
    // closes.
    std::unique_ptr<CRecordFile> m_file;
    CScheduleTable m_schedule;
    CPositionTable m_positions;
    CMarkTable m_marks;
    CDaySummaryTable m_days;
    CHeardTable m_heard;
    CReviewTable m_reviews;
};

}  // namespace verbamatic
