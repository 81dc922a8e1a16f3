#pragma once

#include <cstdint>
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
    friend bool operator==(const DayFigures&, const DayFigures&) = default;
};

// What the progress page shows, read from the record.
struct ProgressFigures {
    CLearnerRecord::Listening today;
    std::int64_t markedToday = 0;
    // Local days in a row with listening, up to today; today counts once it has listening, and
    // until then the run up to yesterday still stands.
    int daysInARow = 0;
    std::int64_t knownWords = 0;
    std::int64_t newWords = 0;
    // The last `days` local days, oldest first, today last; a day without listening is there
    // with no words.
    std::vector<DayFigures> days;
    std::vector<CLearnerRecord::LibraryProgress> libraries;
    // Words due for review today (those marked new and never reviewed included), and on each of
    // the next seven days.
    std::int64_t dueToday = 0;
    std::vector<std::int64_t> dueAhead;
};

ProgressFigures ReadProgressFigures(const CLearnerRecord& record, std::int64_t now, int days = 30);

// Whole minutes, rounded: 90 s is 2 minutes, 89 s is 1.
std::int64_t ListenedMinutes(std::int64_t listenedMs);

}  // namespace verbamatic
