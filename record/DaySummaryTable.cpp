#include "DaySummaryTable.h"

#include "LocalDays.h"
#include "RecordFile.h"
#include "RecordStatement.h"

namespace verbamatic {

namespace {

// A date written to in two zones keeps no bounds: neither zone's are those of all its rows.
constexpr const char* kAdd =
    "INSERT INTO day_summary (day, day_start, day_end, answers, reviews, remembered, new_words) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT (day) DO UPDATE SET "
    "day_start = CASE WHEN day_start IS excluded.day_start AND day_end IS excluded.day_end "
    "THEN day_start END, "
    "day_end = CASE WHEN day_start IS excluded.day_start AND day_end IS excluded.day_end "
    "THEN day_end END, "
    "answers = answers + excluded.answers, reviews = reviews + excluded.reviews, "
    "remembered = remembered + excluded.remembered, new_words = new_words + excluded.new_words";
// The word's first answer of the date so far: the answers of a date are taken in the order of
// their times, then of their saving.
constexpr const char* kFirstAnswerOfDay =
    "SELECT at, grade FROM review WHERE word_key = ?1 AND at >= ?2 AND at < ?3 "
    "ORDER BY at, id LIMIT 1";
constexpr const char* kFirstHeard = "SELECT min(at) FROM heard WHERE word_key = ?1";
constexpr const char* kDays =
    "SELECT day, day_start, day_end, answers, reviews, remembered, new_words FROM day_summary "
    "WHERE day >= ?1 AND day < ?2";
// An instant's date differs by at most this many days between any two zones (UTC-12, UTC+14).
constexpr std::int64_t kZonesApart = 2;
constexpr std::int64_t kGood = 3;  // Grade::Good, as the review table keeps it

}  // namespace

std::int64_t CDaySummaryTable::DateHolding(std::int64_t time) {
    const std::int64_t day = LocalDayNumber(time);
    if (time >= DayNumberStart(day + 1)) {
        return day + 1;
    }
    return time < DayNumberStart(day) ? day - 1 : day;
}

int CDaySummaryTable::Add(std::int64_t day, const DaySummary& added) {
    if (added == DaySummary{}) {
        return SQLITE_OK;
    }
    CRecordStatement add(m_file, kAdd);
    return add.Bind(1, day)
        .Bind(2, DayNumberStart(day))
        .Bind(3, DayNumberStart(day + 1))
        .Bind(4, added.answers)
        .Bind(5, added.reviews)
        .Bind(6, added.remembered)
        .Bind(7, added.newWords)
        .Change();
}

int CDaySummaryTable::CountAnswer(std::string_view word, std::int64_t at, bool remembered) {
    const std::int64_t day = DateHolding(at);
    CRecordStatement first(m_file, kFirstAnswerOfDay);
    first.BindKey(1, word);
    first.Bind(2, DayNumberStart(day)).Bind(3, DayNumberStart(day + 1));
    const int code = first.Step();
    DaySummary added{1, 0, 0, 0};
    if (code == SQLITE_DONE) {
        added.reviews = 1;
        added.remembered = remembered ? 1 : 0;
    } else if (code == SQLITE_ROW) {
        // An answer stamped before the date's first one (a clock set back) becomes the review:
        // the day's count stays, its verdict changes.
        if (at < first.Integer(0)) {
            added.remembered = (remembered ? 1 : 0) - (first.Integer(1) >= kGood ? 1 : 0);
        }
    } else {
        return code;
    }
    return Add(day, added);
}

int CDaySummaryTable::CountHeard(std::string_view word, std::int64_t at) {
    CRecordStatement first(m_file, kFirstHeard);
    first.BindKey(1, word);
    if (const int code = first.Step(); code != SQLITE_ROW) {
        return code;
    }
    if (!first.IsNull(0) && first.Integer(0) <= at) {
        return SQLITE_OK;
    }
    if (!first.IsNull(0)) {
        // Heard before at a later time (a clock set back since): the word is new earlier.
        const int code = Add(DateHolding(first.Integer(0)), {0, 0, 0, -1});
        if (code != SQLITE_OK) {
            return code;
        }
    }
    return Add(DateHolding(at), {0, 0, 0, 1});
}

std::optional<std::vector<DaySummary>> CDaySummaryTable::WholeDays(
    const std::vector<std::int64_t>& bounds) const {
    if (bounds.size() < 2) {
        return std::nullopt;
    }
    const std::int64_t first = LocalDayNumber(bounds.front());
    const auto count = static_cast<std::int64_t>(bounds.size()) - 1;
    for (std::int64_t i = 0; i <= count; ++i) {
        if (DayNumberStart(first + i) != bounds[static_cast<std::size_t>(i)]) {
            return std::nullopt;
        }
    }
    std::vector<DaySummary> days(static_cast<std::size_t>(count));
    // The dates around the span too: a row counted in another zone may hold instants of it.
    CRecordStatement query(m_file, kDays);
    query.Bind(1, first - kZonesApart).Bind(2, first + count + kZonesApart);
    while (query.Step() == SQLITE_ROW) {
        const std::int64_t day = query.Integer(0);
        const bool inside = day >= first && day < first + count;
        const auto i = static_cast<std::size_t>(day - first);
        const std::int64_t start = inside ? bounds[i] : DayNumberStart(day);
        const std::int64_t end = inside ? bounds[i + 1] : DayNumberStart(day + 1);
        if (query.IsNull(1) || query.IsNull(2) || query.Integer(1) != start ||
            query.Integer(2) != end) {
            return std::nullopt;
        }
        if (inside) {
            days[i] = {query.Integer(3), query.Integer(4), query.Integer(5), query.Integer(6)};
        }
    }
    return days;
}

}  // namespace verbamatic
