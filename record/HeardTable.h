#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "WriteOutcome.h"

namespace verbamatic {

class CDaySummaryTable;
class CRecordFile;

// The listening history (the table heard): each word heard to its last reading step, where,
// when and for how long. Times are seconds since the epoch.
class CHeardTable {
public:
    // Each word heard for the first time is counted in `days` in the same change.
    CHeardTable(CRecordFile& file, CDaySummaryTable& days) : m_file(file), m_days(days) {}

    // A word was heard to its last reading step, with `listenedMs` of listening for it.
    WriteOutcome RecordHeard(std::string_view word, std::string_view library, std::int64_t at,
                             std::int64_t listenedMs);
    // Words heard and milliseconds listened in [from, to).
    struct Listening {
        std::int64_t words = 0;
        std::int64_t listenedMs = 0;
        friend bool operator==(const Listening&, const Listening&) = default;
    };
    Listening HeardBetween(std::int64_t from, std::int64_t to) const;
    // The time of the last word heard before `time`, if any.
    std::optional<std::int64_t> LastHeardBefore(std::int64_t time) const;
    // For the study history: the first word heard at or after `time`.
    std::optional<std::int64_t> FirstHeardFrom(std::int64_t time) const;
    // When each word heard for the first time in [from, to) was first heard, in order: the new
    // words of those days.
    std::vector<std::int64_t> FirstHeardTimesBetween(std::int64_t from, std::int64_t to) const;
    // For each library words were heard in: the different words heard there, and how many of
    // them are marked known now.
    struct LibraryHeard {
        std::string library;
        std::int64_t wordsHeard = 0;
        std::int64_t wordsKnown = 0;
        friend bool operator==(const LibraryHeard&, const LibraryHeard&) = default;
    };
    std::vector<LibraryHeard> HeardByLibrary() const;

private:
    CRecordFile& m_file;
    CDaySummaryTable& m_days;
};

}  // namespace verbamatic
