#include "ProgressFigures.h"

#include <algorithm>
#include <limits>

#include "LocalDays.h"

namespace verbamatic {

namespace {

constexpr std::size_t kDaysAhead = 7;

std::optional<std::int64_t> FirstStudyFrom(const CLearnerRecord& record, std::int64_t time) {
    const auto heard = record.FirstHeardFrom(time);
    const auto reviewed = record.FirstReviewFrom(time);
    if (heard && reviewed) {
        return std::min(*heard, *reviewed);
    }
    return heard ? heard : reviewed;
}

}  // namespace

StudyRuns ReadStudyRuns(const CLearnerRecord& record, std::int64_t now) {
    StudyRuns runs;
    const std::int64_t today = LocalDayStart(now);
    std::optional<std::int64_t> lastDay;
    int run = 0;
    // One seek per study day rather than one query per calendar day: a record of years with
    // few gaps costs what its study days cost.
    for (auto time = FirstStudyFrom(record, std::numeric_limits<std::int64_t>::min()); time;) {
        const std::int64_t day = LocalDayStart(*time);
        if (day > today) {
            break;
        }
        run = lastDay && LocalDayAfter(*lastDay) == day ? run + 1 : 1;
        runs.longest = std::max(runs.longest, run);
        lastDay = day;
        time = FirstStudyFrom(record, LocalDayAfter(day));
    }
    if (lastDay && (*lastDay == today || LocalDayAfter(*lastDay) == today)) {
        runs.daysInARow = run;
    }
    return runs;
}

std::vector<DayFigures> ReadDayFigures(const CLearnerRecord& record, std::int64_t now, int days) {
    const std::int64_t today = LocalDayStart(now);
    const std::int64_t tomorrow = LocalDayAfter(today);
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
    std::vector<DayFigures> figures;
    figures.reserve(starts.size());
    for (auto start = starts.rbegin(); start != starts.rend(); ++start) {
        const std::int64_t end = LocalDayAfter(*start);
        for (; nextMark != markTimes.end() && *nextMark < end; ++nextMark) {
            ++known;
        }
        const CLearnerRecord::Listening heard = record.HeardBetween(*start, end);
        figures.push_back(
            {*start, heard.words, record.CountReviewsBetween(*start, end), known, heard.listenedMs});
    }
    return figures;
}

ProgressFigures ReadProgressFigures(const CLearnerRecord& record, std::int64_t now, int days) {
    ProgressFigures figures;
    const std::int64_t today = LocalDayStart(now);
    const std::int64_t tomorrow = LocalDayAfter(today);
    figures.today = record.HeardBetween(today, tomorrow);
    figures.markedToday = record.CountMarkedBetween(today, tomorrow);
    figures.knownWords = record.CountMarked(WordMark::Known);
    figures.newWords = record.CountMarked(WordMark::New);
    figures.daysInARow = ReadStudyRuns(record, now).daysInARow;
    figures.days = ReadDayFigures(record, now, days);
    const std::int64_t date = LocalDayNumber(now);
    figures.dueToday = record.CountDue(date);
    for (std::int64_t ahead = date + 1; figures.dueAhead.size() < kDaysAhead; ++ahead) {
        figures.dueAhead.push_back(record.CountDueBetween(ahead, ahead + 1, date));
    }
    figures.libraries = record.Positions();
    return figures;
}

std::int64_t ListenedMinutes(std::int64_t listenedMs) {
    return (listenedMs + 30000) / 60000;
}

}  // namespace verbamatic
