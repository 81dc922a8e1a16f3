#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "WriteOutcome.h"

namespace verbamatic {

class CRecordFile;
class CScheduleTable;

// How the learner marked a word.
enum class WordMark { None = 0, Known = 1, New = 2 };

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
class CMarkTable {
public:
    // A word marked new is due for review at once: `schedule` is told in the same change.
    CMarkTable(CRecordFile& file, CScheduleTable& schedule) : m_file(file), m_schedule(schedule) {}

    WriteOutcome SetMark(const MarkedWord& word, std::int64_t now);
    // The word's mark removed, as if it had never been marked.
    WriteOutcome ClearMark(std::string_view word);
    // Undoes `mine`, a mark this trainer set: the word gets `before` back (or no mark), but only
    // while its mark is still `mine` (the same mark, the same time); a later mark, another
    // trainer's say, stays.
    WriteOutcome UndoMark(const MarkedWord& mine, const std::optional<MarkedWord>& before);
    WordMark MarkOf(std::string_view word) const;
    std::optional<MarkedWord> Marked(std::string_view word) const;
    // Marked words with `mark`, the last marked first.
    std::vector<MarkedWord> WordsMarked(WordMark mark) const;
    std::int64_t CountMarked(WordMark mark) const;
    // Words marked (known or new) in [from, to).
    std::int64_t CountMarkedBetween(std::int64_t from, std::int64_t to) const;
    // Words that have `mark` now and got it before `to`.
    std::int64_t CountMarkedBefore(WordMark mark, std::int64_t to) const;
    // When the words that have `mark` now got it, for those that got it in [from, to), in order.
    std::vector<std::int64_t> MarkTimesBetween(WordMark mark, std::int64_t from,
                                               std::int64_t to) const;
    // The keys of every word marked known, for CKnownWords.
    std::vector<std::string> KnownWordKeys() const;

    // The mark alone, as a step of a larger change inside its transaction (a word answered
    // Again is marked new as its review is kept, which places it anew itself): SQLite's result
    // code.
    int WriteMark(const MarkedWord& word, std::int64_t now);

private:
    CRecordFile& m_file;
    CScheduleTable& m_schedule;
};

}  // namespace verbamatic
