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

// A calendar date as a number: days since 1970-01-01 of the local date that holds `time`. A
// date stays the same date whatever zone the learner moves to, where the instant of its
// midnight does not; due days are kept this way.
std::int64_t LocalDayNumber(std::int64_t time);
// The start of the local day that is the date `dayNumber`, in the zone in force.
std::int64_t DayNumberStart(std::int64_t dayNumber);
// The date (as LocalDayNumber) whose start `dayStart` was in the zone it was taken in, which
// may not be the zone in force: of the zones' offsets (UTC-12 to UTC+14) that put a midnight
// at `dayStart`, the one nearest to the zone in force. A day starting after a skipped midnight
// keeps its date too.
std::int64_t DayNumberOfStart(std::int64_t dayStart);

}  // namespace verbamatic
