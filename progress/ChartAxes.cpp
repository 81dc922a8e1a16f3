/*
 * Picks the marks for a chart's two axes. RoundScaleFor tries the steps 1, 2, 5, 10, 20 and so on
 * until the largest value fits; DateLabelDays asks CalendarOf for each day's weekday and date,
 * marks the days that begin something, then thins the marks until they fit. No state is kept
 * between calls.
 */
#include "ChartAxes.h"

#include <algorithm>
#include <ctime>
#include <limits>

namespace verbamatic {

RoundScale RoundScaleFor(std::int64_t largest, int maxSteps) {
    largest = std::max<std::int64_t>(largest, 1);
    maxSteps = std::max(maxSteps, 1);
    for (std::int64_t power = 1; power <= std::numeric_limits<std::int64_t>::max() / 10;
         power *= 10) {
        for (const std::int64_t factor : {1, 2, 5}) {
            const std::int64_t step = power * factor;
            // Rounded up, so that the top does not fall below `largest`: 7 in at most 4 steps
            // would need 7 steps of 1 but 4 of 2, which gives top 8 and step 2.
            const std::int64_t steps = (largest + step - 1) / step;
            if (steps <= maxSteps) {
                return {steps * step, step};
            }
        }
    }
    return {largest, largest};
}

CalendarDay CalendarOf(std::int64_t dayStart) {
    // Noon: the calendar day, whatever a change of the clocks made of its start.
    const std::time_t noon = static_cast<std::time_t>(dayStart + 12 * 3600);
    std::tm local{};
    localtime_r(&noon, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, (local.tm_wday + 6) % 7};
}

std::vector<std::size_t> DateLabelDays(const std::vector<std::int64_t>& dayStarts,
                                       int maxLabels) {
    const std::size_t span = dayStarts.size();
    const auto starts = [&](const CalendarDay& day) {
        if (span <= 31) {
            return true;
        }
        if (span <= 92) {
            return day.weekday == 0;
        }
        return day.day == 1;
    };
    std::vector<std::size_t> marks;
    for (std::size_t i = 0; i < span; ++i) {
        if (starts(CalendarOf(dayStarts[i]))) {
            marks.push_back(i);
        }
    }
    const std::size_t room = static_cast<std::size_t>(std::max(maxLabels, 1));
    // Thinned evenly, counted back from the newest so that the latest mark stays.
    for (const std::size_t every : {1, 2, 3, 4, 5, 7, 10, 14, 15, 20, 30, 60, 100}) {
        std::vector<std::size_t> kept;
        for (std::size_t n = 0; n < marks.size(); ++n) {
            // With 31 marks and room for 10, every third would leave 11; every fourth leaves 8, at
            // the indexes 2, 6 and so on to 30.
            if ((marks.size() - 1 - n) % every == 0) {
                kept.push_back(marks[n]);
            }
        }
        if (kept.size() <= room) {
            return kept;
        }
    }
    return marks.empty() ? marks : std::vector<std::size_t>{marks.back()};
}

}  // namespace verbamatic
