#include "ProgressFigures.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>

#include "LocalDays.h"
#include "ReviewLimit.h"

namespace verbamatic {

namespace {

constexpr std::size_t kDaysAhead = 7;

// The dates before `until` with something at them, by seeking from each date's first instant
// to the next date's start: one seek and one conversion per date, however many rows a date
// holds.
template <typename FirstFrom>
std::vector<std::int64_t> DatesWith(FirstFrom firstFrom, std::int64_t until) {
    std::vector<std::int64_t> dates;
    for (auto time = firstFrom(std::numeric_limits<std::int64_t>::min()); time;) {
        const std::int64_t date = LocalDayNumber(*time);
        if (date >= until) {
            break;  // after today: left by a clock set back since
        }
        // A clock gone back over midnight can bring an earlier date back: counted already.
        if (dates.empty() || date > dates.back()) {
            dates.push_back(date);
        }
        time = firstFrom(std::max(DayNumberStart(date + 1), *time + 1));
    }
    return dates;
}

// Days heard and days reviewed before `until`, each walk seeking only through its own days.
std::vector<std::int64_t> StudyDatesBefore(const CLearnerRecord& record, std::int64_t until) {
    const std::vector<std::int64_t> heard =
        DatesWith([&](std::int64_t time) { return record.FirstHeardFrom(time); }, until);
    const std::vector<std::int64_t> reviewed =
        DatesWith([&](std::int64_t time) { return record.FirstReviewFrom(time); }, until);
    std::vector<std::int64_t> studied;
    studied.reserve(heard.size() + reviewed.size());
    std::set_union(heard.begin(), heard.end(), reviewed.begin(), reviewed.end(),
                   std::back_inserter(studied));
    return studied;
}

// Whether the date `later` follows `earlier` as the learner lived it: the next date, or one
// after dates that had no time at all (a zone moving across the date line skips one).
bool Follows(std::int64_t earlier, std::int64_t later) {
    for (std::int64_t between = earlier + 1; between < later; ++between) {
        if (LocalDayNumber(DayNumberStart(between)) == between) {
            return false;
        }
    }
    return later > earlier;
}

StudyRuns StudyRunsOf(const std::vector<std::int64_t>& studied, std::int64_t today) {
    StudyRuns runs;
    int run = 0;
    for (std::size_t i = 0; i < studied.size(); ++i) {
        run = i > 0 && Follows(studied[i - 1], studied[i]) ? run + 1 : 1;
        runs.longest = std::max(runs.longest, run);
    }
    if (!studied.empty() && (studied.back() == today || Follows(studied.back(), today))) {
        runs.daysInARow = run;
    }
    return runs;
}

}  // namespace

StudyRuns ReadStudyRuns(const CLearnerRecord& record, std::int64_t now) {
    const std::int64_t today = LocalDayNumber(now);
    return StudyRunsOf(StudyDatesBefore(record, today + 1), today);
}

StudyRuns ReadStudyRuns(const CLearnerRecord& record, std::int64_t now,
                        const std::vector<DayFigures>& days) {
    const std::int64_t today = LocalDayNumber(now);
    const std::int64_t first = today - static_cast<std::int64_t>(days.size()) + 1;
    std::vector<std::int64_t> studied = StudyDatesBefore(record, first);
    for (std::size_t i = 0; i < days.size(); ++i) {
        if (days[i].wordsHeard > 0 || days[i].reviews > 0) {
            studied.push_back(first + static_cast<std::int64_t>(i));
        }
    }
    return StudyRunsOf(studied, today);
}

std::vector<DayFigures> ReadDayFigures(const CLearnerRecord& record, std::int64_t now, int days) {
    // The bounds of the dates, oldest first, and the start of tomorrow after them.
    const std::int64_t today = LocalDayNumber(now);
    std::vector<std::int64_t> starts;
    starts.reserve(static_cast<std::size_t>(std::max(days, 1)) + 1);
    for (std::int64_t day = today - std::max(days, 1) + 1; day <= today + 1; ++day) {
        starts.push_back(DayNumberStart(day));
    }
    // The known words at each day's end: those before the chart, then the chart's own, one query
    // each rather than a count over all known words for every day.
    std::int64_t known = record.CountMarkedBefore(WordMark::Known, starts.front());
    const std::vector<std::int64_t> markTimes =
        record.MarkTimesBetween(WordMark::Known, starts.front(), starts.back());
    auto nextMark = markTimes.begin();
    // The days' answers, read in one pass over the same bounds.
    const std::vector<DayReviews> reviews = record.ReviewsByDay(starts);
    std::vector<DayFigures> figures;
    figures.reserve(starts.size() - 1);
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
        const std::int64_t start = starts[i];
        const std::int64_t end = starts[i + 1];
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
    // Whole dates, as ReadDayFigures gives them, are read from the dates' own figures.
    std::vector<std::int64_t> bounds;
    bounds.reserve(days.size() + 1);
    for (const DayFigures& day : days) {
        bounds.push_back(day.dayStart);
    }
    bounds.push_back(LocalDayAfter(days.back().dayStart));
    if (const auto summaries = record.DaySummaries(bounds)) {
        for (std::size_t i = 0; i < days.size(); ++i) {
            days[i].newWords = (*summaries)[i].newWords;
        }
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
    figures.reviewedToday = record.CountWordsReviewedBetween(today, tomorrow);
    for (std::int64_t ahead = date + 1; figures.dueAhead.size() < kDaysAhead; ++ahead) {
        figures.dueAhead.push_back(record.CountDueBetween(ahead, ahead + 1, date));
    }
    figures.libraries = record.Positions();
    return figures;
}

std::int64_t OfferedToday(const ProgressFigures& figures, std::int64_t dailyReviewLimit) {
    return std::min(figures.dueToday, ReviewsLeftToday(dailyReviewLimit, figures.reviewedToday));
}

std::int64_t ListenedMinutes(std::int64_t listenedMs) {
    return (listenedMs + 30000) / 60000;
}

}  // namespace verbamatic
