#pragma once

#include <cstdint>
#include <vector>

namespace verbamatic {

// A value scale with round marks: 0, step, 2 step ... top, the step 1, 2 or 5 times a power of
// ten.
struct RoundScale {
    std::int64_t top = 1;
    std::int64_t step = 1;
    friend bool operator==(const RoundScale&, const RoundScale&) = default;
};
// The smallest round scale that holds `largest` in at most `maxSteps` steps (at least one).
RoundScale RoundScaleFor(std::int64_t largest, int maxSteps);

// Which of the days (local day starts, consecutive, oldest first) are named under a date axis:
// every day for a month or less, the Mondays for up to three months, the first of each month
// beyond; every second, fifth ... of those when more than `maxLabels` would not fit.
std::vector<std::size_t> DateLabelDays(const std::vector<std::int64_t>& dayStarts, int maxLabels);

// Local calendar fields of a day start.
struct CalendarDay {
    int year;
    int month;     // 1 to 12
    int day;       // 1 to 31
    int weekday;   // 0 Monday to 6 Sunday
};
CalendarDay CalendarOf(std::int64_t dayStart);

}  // namespace verbamatic
