#pragma once

#include <cstdint>
#include <vector>

namespace verbamatic {

// The daily review limit: at most `dailyLimit` different words answered a day (0: no limit).
// Words beyond it stay due and come on later days.

// How many more words today allows after `reviewedToday`.
std::int64_t ReviewsLeftToday(std::int64_t dailyLimit, std::int64_t reviewedToday);

// One day of the review forecast.
struct ForecastDay {
    std::int64_t dayStart = 0;
    std::int64_t due = 0;       // falling due that day (today: all that are due now)
    std::int64_t offered = 0;   // what the limit lets through that day
    std::int64_t heldOver = 0;  // due by then and left for later days
    friend bool operator==(const ForecastDay&, const ForecastDay&) = default;
};

// What the limit leaves each day when every word offered is reviewed: `due[i]` words fall due
// on `dayStarts[i]` (today first), and `reviewedToday` of today's allowance is used already.
std::vector<ForecastDay> ForecastWithLimit(const std::vector<std::int64_t>& dayStarts,
                                           const std::vector<std::int64_t>& due,
                                           std::int64_t dailyLimit, std::int64_t reviewedToday);

}  // namespace verbamatic
