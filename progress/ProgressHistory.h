#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "LearnerRecord.h"
#include "ProgressFigures.h"
#include "ReviewLimit.h"

namespace verbamatic {

// A library's row in the progress window.
struct LibraryShare {
    std::string library;
    LibraryPosition position;
    std::int64_t updated = 0;
    // Different words heard in it, and its words marked known now, wherever they were marked.
    std::int64_t wordsHeard = 0;
    std::int64_t wordsKnown = 0;
    // The different words it holds now: what the shares go over. 0 when it could not be read,
    // and the known are then only those heard in it.
    std::int64_t distinctWords = 0;
    friend bool operator==(const LibraryShare&, const LibraryShare&) = default;
};

// One square of the year's calendar: weeks as columns (Monday on top), a level 0 (no study) to
// 4 by minutes listened plus reviews.
struct CalendarCell {
    std::size_t day = 0;  // index into ProgressHistory::days
    int column = 0;
    int row = 0;
    int level = 0;
    friend bool operator==(const CalendarCell&, const CalendarCell&) = default;
};

// What the progress window shows, read from the record.
struct ProgressHistory {
    static constexpr int kCalendarWeeks = 53;
    static constexpr int kForecastDays = 30;

    // From the Monday 52 weeks before this week's to today, oldest first: the calendar's days,
    // and the chart's last 30, 90 or 365.
    std::vector<DayFigures> days;
    StudyRuns runs;
    std::int64_t knownWords = 0;
    // Scheduled words due before today, and the coming days' reviews, today first (today's with
    // the overdue and the words marked new).
    std::int64_t overdue = 0;
    std::int64_t reviewedToday = 0;
    std::vector<ForecastDay> forecast;
    std::vector<LibraryShare> libraries;  // the last played first
};

class CWordsOfLibraries;

// The libraries' shares count over the words `libraries` reads, when given.
ProgressHistory ReadProgressHistory(const CLearnerRecord& record, std::int64_t now,
                                    std::int64_t dailyReviewLimit,
                                    CWordsOfLibraries* libraries = nullptr);

// The calendar's squares for `days` (which start on a Monday).
std::vector<CalendarCell> CalendarCells(const std::vector<DayFigures>& days);
// A day's weight in the calendar: minutes listened plus reviews.
std::int64_t StudyWeight(const DayFigures& day);

}  // namespace verbamatic
