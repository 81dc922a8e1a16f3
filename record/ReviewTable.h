#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MemoryState.h"
#include "WriteOutcome.h"

namespace verbamatic {

class CDaySummaryTable;
class CMarkTable;
class CRecordFile;
class CScheduleTable;

// One review, as kept for good: what was asked, when, how it went, the state before and after.
struct ReviewEntry {
    std::string word;
    std::string phonetic;
    std::string meaning;
    std::int64_t at = 0;
    Grade grade = Grade::Again;
    std::optional<MemoryState> before;
    MemoryState after{};
    int intervalDays = 0;
    std::int64_t dueDayNumber = 0;  // a LocalDayNumber
};

// One local day's reviews as the retention figure counts them. A review there is a word's first
// answer of the day (a word asked again in a later round the same day has just been shown), and
// it is remembered when it was spelt right at the first try without a hint (Good or Easy), as a
// dictation round's own "第一次就写对" counts: Hard is a right spelling after the hint.
struct DayReviews {
    std::int64_t reviews = 0;
    std::int64_t remembered = 0;
    std::int64_t answers = 0;  // every answer of the day, as CountReviewsBetween counts them
    friend bool operator==(const DayReviews&, const DayReviews&) = default;
};

// Dictation's reviews, kept for good (the table review). Times are seconds since the epoch.
class CReviewTable {
public:
    // A review moves the word in `schedule`, one answered Again marks it new in `marks`, and
    // each is counted in its date's figures in `days`.
    CReviewTable(CRecordFile& file, CScheduleTable& schedule, CMarkTable& marks,
                 CDaySummaryTable& days)
        : m_file(file), m_schedule(schedule), m_marks(marks), m_days(days) {}

    // Keeps a review and the word's new place in the schedule, in one change; a word answered
    // Again is marked new as well (it goes into 生词本).
    WriteOutcome SaveReview(const ReviewEntry& review);
    std::int64_t CountReviewsBetween(std::int64_t from, std::int64_t to) const;
    // The reviews the word has had, all told.
    std::int64_t CountReviewsOf(std::string_view word) const;
    // For the study history: the first review at or after `time`.
    std::optional<std::int64_t> FirstReviewFrom(std::int64_t time) const;
    // Different words answered in dictation in [from, to), for the daily review limit.
    std::int64_t CountWordsReviewedBetween(std::int64_t from, std::int64_t to) const;
    // For the days [bounds[i], bounds[i + 1]) (local day starts, ascending), each day's reviews
    // and answers: one entry fewer than `bounds`. Whole local days are read from their dates'
    // figures; other bounds (or dates counted in another zone) from the answers themselves.
    std::vector<DayReviews> ReviewsByDay(const std::vector<std::int64_t>& bounds) const;

private:
    // The same, from the answers themselves: for bounds that are not whole dates.
    std::vector<DayReviews> AnswersByDay(const std::vector<std::int64_t>& bounds) const;

    CRecordFile& m_file;
    CScheduleTable& m_schedule;
    CMarkTable& m_marks;
    CDaySummaryTable& m_days;
};

}  // namespace verbamatic
