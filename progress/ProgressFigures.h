#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "LearnerRecord.h"

namespace verbamatic {

// One local day of the chart.
struct DayFigures {
    std::int64_t dayStart = 0;
    std::int64_t wordsHeard = 0;
    std::int64_t reviews = 0;  // dictation answers
    // Words known at the day's end (those still marked known).
    std::int64_t knownTotal = 0;
    std::int64_t listenedMs = 0;
    // The day's reviews and those remembered, as the retention figure counts them (DayReviews).
    std::int64_t firstAnswers = 0;
    std::int64_t remembered = 0;
    // Words heard that day for the first time ever; read for the progress window only
    // (AddNewWords), 0 elsewhere.
    std::int64_t newWords = 0;
    friend bool operator==(const DayFigures&, const DayFigures&) = default;
};

// The share of reviews remembered over some days.
struct Retention {
    std::int64_t reviews = 0;
    std::int64_t remembered = 0;
    friend bool operator==(const Retention&, const Retention&) = default;
};
Retention RetentionOver(const std::vector<DayFigures>& days);
// Whole percent, rounded; none without a review.
std::optional<int> RetentionPercent(const Retention& retention);

// What the progress page shows, read from the record.
struct ProgressFigures {
    CLearnerRecord::Listening today;
    std::int64_t markedToday = 0;
    // Study days in a row up to today (see StudyRuns).
    int daysInARow = 0;
    std::int64_t knownWords = 0;
    // Words marked new, those not mastered (what 生词本 lists) and those mastered apart.
    std::int64_t newWords = 0;
    std::int64_t masteredWords = 0;
    // Over `days`: for a page's "the last 30 days".
    Retention retention;
    // The last `days` local days, oldest first, today last; a day without listening is there
    // with no words.
    std::vector<DayFigures> days;
    std::vector<CLearnerRecord::LibraryProgress> libraries;
    // Words due for review today (those marked new and never reviewed included), and on each of
    // the next seven days.
    std::int64_t dueToday = 0;
    // Different words answered today: what the daily review limit counts.
    std::int64_t reviewedToday = 0;
    std::vector<std::int64_t> dueAhead;
};

ProgressFigures ReadProgressFigures(const CLearnerRecord& record, std::int64_t now, int days = 30);

// The last `days` local days up to the one holding `now`, oldest first.
std::vector<DayFigures> ReadDayFigures(const CLearnerRecord& record, std::int64_t now, int days);
// Fills in each day's new words (`days` as ReadDayFigures gives them): a pass over the whole
// listening history, which only the progress window pays for.
void AddNewWords(const CLearnerRecord& record, std::vector<DayFigures>& days);

// Runs of study days: days with a word heard or a review.
struct StudyRuns {
    // Up to today; today counts once it has study, and until then the run up to yesterday
    // still stands.
    int daysInARow = 0;
    int longest = 0;
    friend bool operator==(const StudyRuns&, const StudyRuns&) = default;
};
// Over the whole record, up to the day holding `now` (days after it, left by a clock set back
// since, do not count).
StudyRuns ReadStudyRuns(const CLearnerRecord& record, std::int64_t now);
// The same, with the last days already read (as ReadDayFigures reads them up to `now`): only
// the dates before them are sought in the record.
StudyRuns ReadStudyRuns(const CLearnerRecord& record, std::int64_t now,
                        const std::vector<DayFigures>& days);

// What 复习 offers today under the daily review limit (0: none): read once, recounted for each
// limit without the record.
std::int64_t OfferedToday(const ProgressFigures& figures, std::int64_t dailyReviewLimit);

// Whole minutes, rounded: 90 s is 2 minutes, 89 s is 1.
std::int64_t ListenedMinutes(std::int64_t listenedMs);

}  // namespace verbamatic
