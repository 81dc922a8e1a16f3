/*
 * Applies the daily limit to a single day and, by carrying forward what it holds back, to a run of
 * days.
 */
#include "ReviewLimit.h"

#include <algorithm>
#include <limits>

namespace verbamatic {

std::int64_t ReviewsLeftToday(std::int64_t dailyLimit, std::int64_t reviewedToday) {
    if (dailyLimit <= 0) {
        return std::numeric_limits<std::int64_t>::max();
    }
    // Stays at 0 when more words were reviewed than the limit allows, as after the limit is
    // lowered during the day.
    return std::max<std::int64_t>(0, dailyLimit - reviewedToday);
}

std::vector<ForecastDay> ForecastWithLimit(const std::vector<std::int64_t>& dayStarts,
                                           const std::vector<std::int64_t>& due,
                                           std::int64_t dailyLimit, std::int64_t reviewedToday) {
    std::vector<ForecastDay> days;
    std::int64_t carried = 0;
    // With a limit of 10, 4 reviewed today and 15, 3 and 0 due, the days offer 6, 10 and 2 and
    // hold over 9, 2 and 0.
    for (std::size_t i = 0; i < dayStarts.size() && i < due.size(); ++i) {
        const std::int64_t waiting = carried + due[i];
        const std::int64_t allowed = ReviewsLeftToday(dailyLimit, i == 0 ? reviewedToday : 0);
        const std::int64_t offered = std::min(waiting, allowed);
        carried = waiting - offered;
        days.push_back({dayStarts[i], due[i], offered, carried});
    }
    return days;
}

}  // namespace verbamatic
