#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MemoryState.h"

namespace verbamatic {

class CRecordFile;

// A word's place in the review schedule. Texts are GBK, as the word was last reviewed (or marked).
struct ScheduledWord {
    std::string word;
    std::string phonetic;
    std::string meaning;
    // None for a word marked new and never reviewed: due at once.
    std::optional<MemoryState> state;
    std::int64_t lastReview = 0;  // seconds since the epoch; 0 when never reviewed
    // The local date it falls due (a LocalDayNumber); 0 when never reviewed.
    std::int64_t dueDayNumber = 0;
    // Marked new after its last review: due at once.
    bool markedSinceReview = false;
};

// Each reviewed word's place in the schedule (the table schedule), and what is due when. Due
// days are local dates, as LocalDayNumber gives them, so that a word keeps its date when the
// learner moves to another time zone. A word marked new is due at once, reviewed or not: the
// words due are read with the marks.
class CScheduleTable {
public:
    explicit CScheduleTable(CRecordFile& file) : m_file(file) {}

    std::optional<ScheduledWord> Scheduled(std::string_view word) const;
    // The words due on or before the date `today`: the most overdue first, then the words
    // marked new since their last review (or never reviewed), the last marked first. At most
    // `limit`.
    std::vector<ScheduledWord> DueWords(std::int64_t today, std::size_t limit) const;
    // Like DueWords, but the words due on the same day come lowest retrievability first (the
    // longest time since the last review for their stability, as of `now`).
    std::vector<ScheduledWord> DueWordsMostUrgent(std::int64_t today, std::int64_t now,
                                                  std::size_t limit) const;
    std::int64_t CountDue(std::int64_t today) const;
    // Scheduled words falling due on the dates [fromDay, toDay), seen on the date `today`: a word
    // marked new since its last review is due today, and not counted on a due day after it.
    std::int64_t CountDueBetween(std::int64_t fromDay, std::int64_t toDay,
                                 std::int64_t today) const;

    // Steps of a change of the reviews' and marks' rooms, inside their transaction; each gives
    // SQLite's result code.
    // Puts `word` (its state set) at its new place, no longer marked since its review.
    int Place(const ScheduledWord& word);
    // The word was marked new after its last review: due at once, whatever the times of the mark
    // and of the review say (the clock may have been set back in between).
    int FlagMarkedNew(std::string_view word);

private:
    CRecordFile& m_file;
};

}  // namespace verbamatic
