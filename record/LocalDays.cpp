#include "LocalDays.h"

#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <optional>

namespace verbamatic {

namespace {

std::tm LocalTime(std::int64_t time);
std::int64_t DaysOf(std::int64_t seconds);

constexpr std::int64_t kDay = 24 * 3600;

// The date of `tm` (its fields as they stand, normalised) as days since 1970-01-01.
std::int64_t DayNumberOfDate(std::tm date) {
    date.tm_hour = 12;
    date.tm_min = 0;
    date.tm_sec = 0;
    date.tm_isdst = 0;
    return DaysOf(static_cast<std::int64_t>(timegm(&date)));
}

// The first moment of the date `dayNumber` by halving: where the clocks skip its midnight, the
// first they show of it; where they skip the whole date, the start of the next. mktime is no
// help there: what it makes of a time that never was depends on what it was asked before.
std::int64_t FirstMomentOf(std::int64_t dayNumber) {
    // With offsets from UTC-12 to UTC+14 the date starts between these two.
    std::int64_t before = dayNumber * kDay - 15 * 3600;
    std::int64_t from = dayNumber * kDay + 13 * 3600;
    while (from - before > 1) {
        const std::int64_t middle = before + (from - before) / 2;
        (LocalDayNumber(middle) >= dayNumber ? from : before) = middle;
    }
    return from;
}

// Midnight of the local calendar day `tm` names, `dayOffset` days on. Where the clocks jump over
// midnight there is none; the day then starts at the first moment it has. Where they go back
// over it, midnight comes twice, and the day starts at the first.
//
// Only the offsets in force the day before and on the day itself can put a midnight there, so
// those two are tried, each checked by converting it back; only a day without a midnight is
// sought by halving. A chart of a year or a record of years converts thousands of days, and
// glibc's mktime, asked for summer time in a zone that has none, searches far and wide and
// parses the zone's rule again at every step.
std::int64_t Midnight(std::tm day, int dayOffset) {
    day.tm_mday += dayOffset;
    day.tm_hour = 0;
    day.tm_min = 0;
    day.tm_sec = 0;
    const std::int64_t dayNumber = DayNumberOfDate(day);
    const std::int64_t guess = dayNumber * kDay - day.tm_gmtoff;
    std::optional<std::int64_t> first;
    for (const std::int64_t near : {guess - 12 * 3600, guess + 12 * 3600}) {
        const std::int64_t offset = LocalTime(near).tm_gmtoff;
        const std::int64_t midnight = dayNumber * kDay - offset;
        // In force there too, the offset makes it 00:00:00 on that date.
        if (LocalTime(midnight).tm_gmtoff == offset && (!first || midnight < *first)) {
            first = midnight;
        }
    }
    return first ? *first : FirstMomentOf(dayNumber);
}

std::tm LocalTime(std::int64_t time) {
    const std::time_t value = static_cast<std::time_t>(time);
    std::tm local{};
    localtime_r(&value, &local);
    return local;
}

// Floor division: dates before 1970 have negative numbers.
std::int64_t DaysOf(std::int64_t seconds) {
    return seconds / kDay - (seconds % kDay < 0 ? 1 : 0);
}

}  // namespace

std::int64_t LocalDayStart(std::int64_t time) {
    const std::int64_t start = Midnight(LocalTime(time), 0);
    // Never after `time`, whatever the C library makes of a skipped midnight.
    return start <= time ? start : time;
}

std::int64_t LocalDayAfter(std::int64_t dayStart) {
    // Noon cannot be skipped by a change of the clocks: the day after is the one after noon.
    const std::int64_t next = Midnight(LocalTime(dayStart + 12 * 3600), 1);
    return next > dayStart ? next : dayStart + 24 * 3600;
}

std::int64_t LocalDayBefore(std::int64_t dayStart) {
    // By the calendar, from noon: stepping back from a midnight that comes twice would land in
    // the same day.
    const std::int64_t before = Midnight(LocalTime(dayStart + 12 * 3600), -1);
    return before < dayStart ? before : dayStart - 24 * 3600;
}

std::int64_t LocalDayPlus(std::int64_t dayStart, int days) {
    if (days <= 0) {
        return dayStart;
    }
    const std::int64_t later = Midnight(LocalTime(dayStart + 12 * 3600), days);
    return later > dayStart ? later : dayStart + static_cast<std::int64_t>(days) * 24 * 3600;
}

int LocalDaysBetween(std::int64_t from, std::int64_t to) {
    const std::int64_t seconds = LocalDayStart(to) - LocalDayStart(from);
    // Days of 23 or 25 hours: the nearest whole number of days.
    return seconds <= 0 ? 0 : static_cast<int>((seconds + 12 * 3600) / (24 * 3600));
}

std::int64_t LocalDayNumber(std::int64_t time) {
    // The local clock's reading taken as UTC: the days since 1970 of the date itself.
    return DaysOf(time + LocalTime(time).tm_gmtoff);
}

std::int64_t DayNumberOfStart(std::int64_t dayStart) {
    constexpr std::int64_t kWestmost = -12 * 3600;
    constexpr std::int64_t kEastmost = 14 * 3600;
    const std::int64_t here = LocalTime(dayStart).tm_gmtoff;
    // The two offsets, a day apart, that make `dayStart` a midnight.
    const std::int64_t east = (kDay - (dayStart - DaysOf(dayStart) * kDay)) % kDay;
    const std::int64_t west = east - kDay;
    const auto possible = [&](std::int64_t offset) {
        return offset >= kWestmost && offset <= kEastmost;
    };
    std::int64_t offset = east;
    if (!possible(east) ||
        (possible(west) && std::llabs(west - here) < std::llabs(east - here))) {
        offset = west;
    }
    return DaysOf(dayStart + offset);
}

std::int64_t DayNumberStart(std::int64_t dayNumber) {
    const std::time_t noon = static_cast<std::time_t>(dayNumber * 24 * 3600 + 12 * 3600);
    std::tm date{};
    gmtime_r(&noon, &date);
    return Midnight(date, 0);
}

}  // namespace verbamatic
