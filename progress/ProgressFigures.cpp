#include "ProgressFigures.h"

#include "LocalDays.h"

namespace verbamatic {

namespace {

// A run of listening days longer than any learner's: ends the count on a record whose every day
// has listening (a clock set far back could make it so).
constexpr int kLongestRun = 100000;

bool ListenedOn(const CLearnerRecord& record, std::int64_t dayStart) {
    return record.HeardBetween(dayStart, LocalDayAfter(dayStart)).words > 0;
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
    for (auto start = starts.rbegin(); start != starts.rend(); ++start) {
        const std::int64_t end = LocalDayAfter(*start);
        figures.days.push_back({*start, record.HeardBetween(*start, end).words,
                                record.CountMarkedBefore(WordMark::Known, end)});
    }
    figures.libraries = record.Positions();
    return figures;
}

std::int64_t ListenedMinutes(std::int64_t listenedMs) {
    return (listenedMs + 30000) / 60000;
}

}  // namespace verbamatic
