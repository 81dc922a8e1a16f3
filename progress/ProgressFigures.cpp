#include "ProgressFigures.h"

#include "LocalDays.h"

namespace verbamatic {

namespace {

// A run of listening days longer than any learner's: ends the count on a record whose every day
// has listening (a clock set far back could make it so).
constexpr int kLongestRun = 100000;
constexpr std::size_t kDaysAhead = 7;

bool ListenedOn(const CLearnerRecord& record, std::int64_t dayStart) {
    const auto last = record.LastHeardBefore(LocalDayAfter(dayStart));
    return last && *last >= dayStart;
}

}  // namespace

ProgressFigures ReadProgressFigures(const CLearnerRecord& record, std::int64_t now, int days) {
    ProgressFigures figures;
    const std::int64_t today = LocalDayStart(now);
    const std::int64_t tomorrow = LocalDayAfter(today);
    figures.today = record.HeardBetween(today, tomorrow);
    figures.markedToday = record.CountMarkedBetween(today, tomorrow);
    figures.knownWords = record.CountMarked(WordMark::Known);
    figures.newWords = record.CountMarked(WordMark::New);

    std::int64_t day = figures.today.words > 0 ? today : LocalDayBefore(today);
    while (figures.daysInARow < kLongestRun && ListenedOn(record, day)) {
        ++figures.daysInARow;
        day = LocalDayBefore(day);
    }

    std::vector<std::int64_t> starts{today};
    for (int i = 1; i < days; ++i) {
        starts.push_back(LocalDayBefore(starts.back()));
    }
    // The known words at each day's end: those before the chart, then the chart's own, one query
    // each rather than a count over all known words for every day.
    std::int64_t known = record.CountMarkedBefore(WordMark::Known, starts.back());
    const std::vector<std::int64_t> markTimes =
        record.MarkTimesBetween(WordMark::Known, starts.back(), tomorrow);
    auto nextMark = markTimes.begin();
    for (auto start = starts.rbegin(); start != starts.rend(); ++start) {
        const std::int64_t end = LocalDayAfter(*start);
        for (; nextMark != markTimes.end() && *nextMark < end; ++nextMark) {
            ++known;
        }
        figures.days.push_back({*start, record.HeardBetween(*start, end).words,
                                record.CountReviewsBetween(*start, end), known});
    }
    figures.dueToday = record.CountDue(today);
    for (std::int64_t ahead = tomorrow; figures.dueAhead.size() < kDaysAhead;) {
        const std::int64_t next = LocalDayAfter(ahead);
        figures.dueAhead.push_back(record.CountDueBetween(ahead, next));
        ahead = next;
    }
    figures.libraries = record.Positions();
    return figures;
}

std::int64_t ListenedMinutes(std::int64_t listenedMs) {
    return (listenedMs + 30000) / 60000;
}

}  // namespace verbamatic
