/*
 * Gathers what the progress window shows into one ProgressHistory: day figures over whole calendar
 * weeks, study runs, a review forecast under the daily limit and a row for each library with a
 * position. The day figures are read first, since the study runs reuse them, and CalendarCells
 * later turns them into shaded squares. The days, runs, due counts and forecast take today from
 * the same `now`.
 */
#include "ProgressHistory.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <unordered_set>

#include "ChartAxes.h"
#include "LocalDays.h"
#include "WordsOfLibraries.h"

namespace verbamatic {

// Listening under half a minute rounds to 0 minutes, so a day with words heard can still weigh 0.
// CalendarCells therefore looks at wordsHeard as well.
std::int64_t StudyWeight(const DayFigures& day) {
    return ListenedMinutes(day.listenedMs) + day.reviews;
}

ProgressHistory ReadProgressHistory(const CLearnerRecord& record, std::int64_t now,
                                    std::int64_t dailyReviewLimit,
                                    CWordsOfLibraries* libraries) {
    ProgressHistory history;
    const std::int64_t today = LocalDayStart(now);
    const std::int64_t tomorrow = LocalDayAfter(today);
    const int weekday = CalendarOf(today).weekday;
    // The range must end today and start on a Monday, as CalendarCells takes index 0 for one. With
    // Monday as weekday 0 that is 52 * 7 + 0 + 1 = 365 days, and on a Sunday 371.
    history.days = ReadDayFigures(record, now, (ProgressHistory::kCalendarWeeks - 1) * 7 + weekday + 1);
    AddNewWords(record, history.days);
    history.runs = ReadStudyRuns(record, now, history.days);
    history.knownWords = record.CountMarked(WordMark::Known);

    const std::int64_t date = LocalDayNumber(now);
    history.overdue = record.CountDueBetween(std::numeric_limits<std::int64_t>::min(), date, date);
    history.reviewedToday = record.CountWordsReviewedBetween(today, tomorrow);
    std::vector<std::int64_t> starts{today};
    std::vector<std::int64_t> due{record.CountDue(date)};
    // Today's entry already holds the overdue, so the later ones take a single day each, from
    // tomorrow. `starts` and `due` must grow together: ForecastWithLimit pairs them by index.
    for (std::int64_t day = date + 1; starts.size() < ProgressHistory::kForecastDays; ++day) {
        starts.push_back(DayNumberStart(day));
        due.push_back(record.CountDueBetween(day, day + 1, date));
    }
    history.forecast = ForecastWithLimit(starts, due, dailyReviewLimit, history.reviewedToday);

    std::map<std::string, CLearnerRecord::LibraryHeard> heard;
    for (CLearnerRecord::LibraryHeard& library : record.HeardByLibrary()) {
        heard.emplace(library.library, library);
    }
    // Read once, and only when a library is there to count it over.
    std::optional<std::unordered_set<std::string>> known;
    // Rows follow the positions: a library heard but without a position gets none, and one with
    // nothing heard starts from zeros.
    for (CLearnerRecord::LibraryProgress& library : record.Positions()) {
        LibraryShare share{std::move(library.library), library.position, library.updated, 0, 0};
        if (const auto found = heard.find(share.library); found != heard.end()) {
            share.wordsHeard = found->second.wordsHeard;
            share.wordsKnown = found->second.wordsKnown;
        }
        const std::unordered_set<std::string>* words =
            libraries != nullptr ? libraries->Of(share.library) : nullptr;
        // A library that gives no words keeps the record's own counts and a distinctWords of 0.
        if (words != nullptr && !words->empty()) {
            if (!known) {
                const std::vector<std::string> keys = record.KnownWordKeys();
                known.emplace(keys.begin(), keys.end());
            }
            share.distinctWords = static_cast<std::int64_t>(words->size());
            // Words heard there that have left the library since do not count.
            share.wordsHeard = std::min(share.wordsHeard, share.distinctWords);
            share.wordsKnown = static_cast<std::int64_t>(
                std::count_if(words->begin(), words->end(),
                              [&](const std::string& key) { return known->contains(key); }));
        }
        history.libraries.push_back(std::move(share));
    }
    return history;
}

std::vector<CalendarCell> CalendarCells(const std::vector<DayFigures>& days) {
    std::int64_t heaviest = 0;
    for (const DayFigures& day : days) {
        heaviest = std::max(heaviest, StudyWeight(day));
    }
    std::vector<CalendarCell> cells;
    cells.reserve(days.size());
    for (std::size_t i = 0; i < days.size(); ++i) {
        const std::int64_t weight = StudyWeight(days[i]);
        // The level is weight * 4 / heaviest, rounded up: when the busiest day weighs 60, 15 gives
        // 1, 16 gives 2 and 60 gives 4. The clamp lifts a studied day of weight 0 to 1, and the
        // divisor of at least 1 covers a range whose heaviest day weighs 0.
        const bool studied = weight > 0 || days[i].wordsHeard > 0;
        // Four shades in even parts of the busiest day; any study at all shows.
        const int level =
            !studied ? 0
                     : std::clamp(static_cast<int>((weight * 4 + heaviest - 1) / std::max<std::int64_t>(heaviest, 1)),
                                  1, 4);
        cells.push_back({i, static_cast<int>(i / 7), static_cast<int>(i % 7), level});
    }
    return cells;
}

}  // namespace verbamatic
