#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "WriteOutcome.h"

namespace verbamatic {

class CRecordFile;
class CScheduleTable;

// How the learner marked a word.
enum class WordMark { None = 0, Known = 1, New = 2 };

// A 生词 whose review interval has grown to this many days is mastered (已掌握): remembered well
// enough to leave 生词本, until a wrong answer, or the learner marking it 生词 again, shortens
// the interval. Derived from the schedule, never stored, so that it cannot drift from it.
inline constexpr int kMasteredIntervalDays = 21;

// A word as it was shown where it was marked: GBK bytes, as the libraries hold them.
struct MarkedWord {
    std::string word;
    std::string phonetic;
    std::string meaning;
    WordMark mark = WordMark::None;
    std::int64_t markedAt = 0;  // seconds since the epoch
    friend bool operator==(const MarkedWord&, const MarkedWord&) = default;
};

// The words marked known or new (the table word_mark), each once, by its WordKey: a word
// marked in one library is marked in every other.
// A mark taken back stays a row marked none (WordMark::None), read as no mark.
class CMarkTable {
public:
    // A word marked new is due for review at once: `schedule` is told in the same change.
    CMarkTable(CRecordFile& file, CScheduleTable& schedule) : m_file(file), m_schedule(schedule) {}

    WriteOutcome SetMark(const MarkedWord& word, std::int64_t now);
    // The word's mark removed, as if it had never been marked.
    WriteOutcome ClearMark(std::string_view word);
    // Undoes `mine`, a mark this trainer set: the word gets `before` back (or no mark), but only
    // while its mark is still the row this trainer wrote; a later mark, another trainer's say,
    // stays, even one of the same kind within the same second.
    WriteOutcome UndoMark(const MarkedWord& mine, const std::optional<MarkedWord>& before);
    WordMark MarkOf(std::string_view word) const;
    std::optional<MarkedWord> Marked(std::string_view word) const;
    // Marked words with `mark`, the last marked first.
    std::vector<MarkedWord> WordsMarked(WordMark mark) const;
    std::int64_t CountMarked(WordMark mark) const;
    // The words marked new and not mastered (see kMasteredIntervalDays): what 生词本 lists, the
    // last marked first.
    std::vector<MarkedWord> WordsToLearn() const;
    // Words marked new that are mastered, and whether `word` is one of them.
    std::int64_t CountMastered() const;
    bool IsMastered(std::string_view word) const;
    // Words marked (known or new) by the learner in [from, to); a word put into 生词本 by a wrong
    // answer is no mark of the learner's.
    std::int64_t CountMarkedBetween(std::int64_t from, std::int64_t to) const;
    // Words that have `mark` now and got it before `to`.
    std::int64_t CountMarkedBefore(WordMark mark, std::int64_t to) const;
    // When the words that have `mark` now got it, for those that got it in [from, to), in order.
    std::vector<std::int64_t> MarkTimesBetween(WordMark mark, std::int64_t from,
                                               std::int64_t to) const;
    // The keys of every word marked known, for CKnownWords.
    std::vector<std::string> KnownWordKeys() const;

    // A word answered Again is marked new as its review is kept, a step of that change inside
    // its transaction (the review places it anew itself); a word already new keeps its mark as it
    // is. SQLite's result code.
    int MarkNewByReview(const MarkedWord& word, std::int64_t at);

private:
    // The mark alone, as a row of its own: SQLite's result code.
    int WriteMark(const MarkedWord& word, std::int64_t now);
    // A mark of the learner's in this trainer, its row remembered for undo.
    int WriteMine(const MarkedWord& word, std::int64_t now);

    CRecordFile& m_file;
    CScheduleTable& m_schedule;
    // The row of the last mark this trainer wrote, by word key. Only the thread that writes
    // (through the record's one queue) touches it.
    std::unordered_map<std::string, std::int64_t> m_myRows;
};

}  // namespace verbamatic
