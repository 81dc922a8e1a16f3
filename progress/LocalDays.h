#pragma once

#include <cstdint>

namespace verbamatic {

// The learner's days run from local midnight to local midnight, so a day may last 23 or 25
// hours where the clocks change. Times are seconds since the epoch.

// The start of the local day that holds `time`.
std::int64_t LocalDayStart(std::int64_t time);
// The start of the local day after the one starting at `dayStart`.
std::int64_t LocalDayAfter(std::int64_t dayStart);
// The start of the local day before the one starting at `dayStart`.
std::int64_t LocalDayBefore(std::int64_t dayStart);

// The start of the local day `days` days after the one starting at `dayStart`.
std::int64_t LocalDayPlus(std::int64_t dayStart, int days);
// Local days from the day holding `from` to the day holding `to`: 0 on the same day, 1 from
// late evening to the next morning; never negative (a clock set back counts as the same day).
int LocalDaysBetween(std::int64_t from, std::int64_t to);

}  // namespace verbamatic
