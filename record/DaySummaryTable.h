#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace verbamatic {

class CRecordFile;

// One local date's figures, summed as the rows they count are written, so that the progress
// figures read a row per date instead of every answer and every hearing of a year.
struct DaySummary {
    std::int64_t answers = 0;     // every answer of the date
    std::int64_t reviews = 0;     // each word's first answer of the date
    std::int64_t remembered = 0;  // of those, the ones answered Good or Easy
    std::int64_t newWords = 0;    // words heard that date for the first time ever
    friend bool operator==(const DaySummary&, const DaySummary&) = default;
};

// The table day_summary, keyed by the local date (a LocalDayNumber) in the zone in force when
// each row was written, with the instants that date began and ended then. A zone change later
// keeps the dates as they were saved; the figures, though, are counted in the zone in force, as
// every other figure of a day is: a date whose saved bounds are not its bounds now is not read
// from here (WholeDays says so), and its figures come from the rows themselves.
class CDaySummaryTable {
public:
    explicit CDaySummaryTable(CRecordFile& file) : m_file(file) {}

    // Inside the transaction that keeps a review, before its row is written: counts the
    // answer, and the review when it is the word's first answer of its date.
    int CountAnswer(std::string_view word, std::int64_t at, bool remembered);
    // Inside the transaction that keeps a hearing, before its row is written: counts a new word
    // when the word was never heard before (or only at a later time, by a clock set back since).
    int CountHeard(std::string_view word, std::int64_t at);
    // For `bounds` the starts of consecutive local dates in the zone in force (and the start of
    // the date after them), each date's figures, oldest first; none when the bounds are not
    // such dates, or when a date near them was counted in other bounds (another zone).
    std::optional<std::vector<DaySummary>> WholeDays(const std::vector<std::int64_t>& bounds) const;
    // The date whose start and the next date's start hold `time`, as the figures count a day:
    // the hour a clock set back over midnight repeats belongs to the new date, whatever its
    // clock reads.
    static std::int64_t DateHolding(std::int64_t time);

private:
    int Add(std::int64_t day, const DaySummary& added);

    CRecordFile& m_file;
};

}  // namespace verbamatic
