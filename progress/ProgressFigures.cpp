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
    // The days' bounds, oldest first, for the answers read in one pass.
    std::vector<std::int64_t> bounds(starts.rbegin(), starts.rend());
    bounds.push_back(tomorrow);
    const std::vector<DayReviews> reviews = record.ReviewsByDay(bounds);
    std::vector<DayFigures> figures;
    figures.reserve(starts.size());
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        const std::int64_t start = bounds[i];
        const std::int64_t end = bounds[i + 1];
        for (; nextMark != markTimes.end() && *nextMark < end; ++nextMark) {
            ++known;
        }
        const CLearnerRecord::Listening heard = record.HeardBetween(start, end);
        const DayReviews answered = i < reviews.size() ? reviews[i] : DayReviews{};
        // The day's answers come from the same pass as its reviews: no count of its own.
        figures.push_back({start, heard.words, answered.answers, known, heard.listenedMs,
                           answered.reviews, answered.remembered});
    }
    return figures;
}

void AddNewWords(const CLearnerRecord& record, std::vector<DayFigures>& days) {
    if (days.empty()) {
        return;
    }
    const std::vector<std::int64_t> firsts =
        record.FirstHeardTimesBetween(days.front().dayStart, LocalDayAfter(days.back().dayStart));
    auto next = firsts.begin();
    for (std::size_t i = 0; i < days.size(); ++i) {
        const std::int64_t end =
            i + 1 < days.size() ? days[i + 1].dayStart : LocalDayAfter(days[i].dayStart);
        days[i].newWords = 0;
        for (; next != firsts.end() && *next < end; ++next) {
            ++days[i].newWords;
        }
    }
}

Retention RetentionOver(const std::vector<DayFigures>& days) {
    Retention retention;
    for (const DayFigures& day : days) {
        retention.reviews += day.firstAnswers;
        retention.remembered += day.remembered;
    }
    return retention;
}

std::optional<int> RetentionPercent(const Retention& retention) {
    if (retention.reviews <= 0) {
        return std::nullopt;
    }
    return static_cast<int>((retention.remembered * 200 + retention.reviews) /
                            (retention.reviews * 2));
}

ProgressFigures ReadProgressFigures(const CLearnerRecord& record, std::int64_t now, int days) {
    ProgressFigures figures;
    const std::int64_t today = LocalDayStart(now);
    const std::int64_t tomorrow = LocalDayAfter(today);
    figures.today = record.HeardBetween(today, tomorrow);
    figures.markedToday = record.CountMarkedBetween(today, tomorrow);
    figures.knownWords = record.CountMarked(WordMark::Known);
    figures.masteredWords = record.CountMastered();
    figures.newWords = record.CountMarked(WordMark::New) - figures.masteredWords;
    figures.daysInARow = ReadStudyRuns(record, now).daysInARow;
    figures.days = ReadDayFigures(record, now, days);
    figures.retention = RetentionOver(figures.days);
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
