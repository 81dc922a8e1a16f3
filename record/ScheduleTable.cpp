/*
 * Keeps each reviewed word's place in the schedule and works out which words are due. Due words
 * come from two sets: schedule rows whose date has come, and words marked new that have no
 * schedule row or were marked since their last review. The SQL conditions keep the two sets apart,
 * so lists and counts can simply add them. Place clears the flag that moves a word into the second
 * set, and FlagMarkedNew sets it.
 */
#include "ScheduleTable.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "MarkTable.h"
#include "RecordFile.h"
#include "RecordStatement.h"

namespace verbamatic {

namespace {

constexpr const char* kPlace =
    "INSERT INTO schedule (word_key, word, phonetic, meaning, stability, "
    "difficulty, last_review, due_day, marked_since_review) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 0) ON CONFLICT (word_key) DO UPDATE "
    "SET word = excluded.word, "
    "phonetic = excluded.phonetic, meaning = excluded.meaning, "
    "stability = excluded.stability, difficulty = excluded.difficulty, "
    "last_review = excluded.last_review, due_day = excluded.due_day, "
    "marked_since_review = 0";
constexpr const char* kFlagMarkedNew =
    "UPDATE schedule SET marked_since_review = 1 WHERE word_key = ?1";
constexpr const char* kOne =
    "SELECT word, phonetic, meaning, stability, difficulty, last_review, due_day, "
    "marked_since_review FROM schedule WHERE word_key = ?1";
constexpr const char* kDue =
    "SELECT word, phonetic, meaning, stability, difficulty, last_review, due_day, "
    "marked_since_review "
    "FROM schedule WHERE due_day <= ?1 ORDER BY due_day, last_review LIMIT ?2";
// Recall falls as the time since the last review grows against the word's stability, the same
// way for every word: ordering by that ratio orders by retrievability, lowest first.
constexpr const char* kDueMostUrgent =
    "SELECT word, phonetic, meaning, stability, difficulty, last_review, due_day, "
    "marked_since_review "
    "FROM schedule WHERE due_day <= ?1 "
    "ORDER BY due_day, (?3 - last_review) / max(stability, 0.001) DESC, word_key "
    "LIMIT ?2";
// A word marked new since its last review (or never reviewed) is due at once, unless its
// schedule has it due already (?3: today's date), so that it is not counted twice.
constexpr const char* kMarkedSinceReview =
    "NOT EXISTS (SELECT 1 FROM schedule AS s WHERE s.word_key = m.word_key AND "
    "(s.marked_since_review = 0 OR s.due_day <= ?3))";
constexpr const char* kCountDue = "SELECT count(*) FROM schedule WHERE due_day <= ?1";
// A word marked new since its last review is due today (counted by kCountDue): not on its
// scheduled day ahead as well.
constexpr const char* kCountDueBetween =
    "SELECT count(*) FROM schedule AS s WHERE due_day >= ?1 AND due_day < ?2 AND NOT "
    "(due_day > ?3 AND marked_since_review = 1 AND EXISTS (SELECT 1 FROM word_mark AS m "
    "WHERE m.word_key = s.word_key AND m.mark = 2))";

ScheduledWord ReadScheduled(const CRecordStatement& row) {
    // All the row queries give their columns in this order. The query for words marked new selects
    // NULL from column 3 on, so such a word comes back without a state even if it has a schedule
    // row; DueWordsMostUrgent tells the two sets apart by that.
    ScheduledWord word{row.Bytes(0), row.Bytes(1), row.Bytes(2), std::nullopt, 0, 0};
    if (!row.IsNull(3)) {
        word.state = MemoryState{row.Real(3), row.Real(4)};
        word.lastReview = row.Integer(5);
        word.dueDayNumber = row.Integer(6);
        word.markedSinceReview = row.Integer(7) != 0;
    }
    return word;
}

}  // namespace

// `word.state` must hold a value, as it is read without a check. The word's markedSinceReview is
// not used: a placed word starts with the flag at 0, whether its row is new or replaced.
int CScheduleTable::Place(const ScheduledWord& word) {
    CRecordStatement place(m_file, kPlace);
    place.BindKey(1, word.word);
    place.Bind(2, word.word)
        .Bind(3, word.phonetic)
        .Bind(4, word.meaning)
        .Bind(5, word.state->stability)
        .Bind(6, word.state->difficulty)
        .Bind(7, word.lastReview)
        .Bind(8, word.dueDayNumber);
    return place.Change();
}

// A word never reviewed has no row to update, and that still returns SQLITE_OK; the due queries
// find such a word by its mark alone.
int CScheduleTable::FlagMarkedNew(std::string_view word) {
    CRecordStatement flag(m_file, kFlagMarkedNew);
    flag.BindKey(1, word);
    return flag.Change();
}

std::optional<ScheduledWord> CScheduleTable::Scheduled(std::string_view word) const {
    CRecordStatement query(m_file, kOne);
    query.BindKey(1, word);
    if (query.Step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return ReadScheduled(query);
}

std::vector<ScheduledWord> CScheduleTable::DueWords(std::int64_t today, std::size_t limit) const {
    std::vector<ScheduledWord> words;
    // SQLite's LIMIT is signed and a negative one means no limit, so a huge `limit` is capped
    // rather than left to wrap.
    const auto cap = static_cast<std::int64_t>(std::min<std::size_t>(limit, INT64_MAX));
    CRecordStatement due(m_file, kDue);
    due.Bind(1, today).Bind(2, cap);
    while (due.Step() == SQLITE_ROW) {
        words.push_back(ReadScheduled(due));
    }
    // Scheduled words fill the list first. Past this point at least one place is left, so the
    // second LIMIT is above 0.
    if (words.size() >= limit) {
        return words;
    }
    CRecordStatement fresh(m_file,
                           "SELECT word, phonetic, meaning, NULL, NULL, NULL, NULL, NULL "
                           "FROM word_mark AS m WHERE mark = ?1 AND " +
                               std::string(kMarkedSinceReview) +
                               " ORDER BY marked_at DESC, rowid DESC LIMIT ?2");
    // With today at 100, a flagged word due on day 105 is listed here; one due on day 98 is not,
    // as the first query has it, nor is an unflagged word due on day 105. The newest marks come
    // first.
    fresh.Bind(1, static_cast<std::int64_t>(WordMark::New))
        .Bind(2, cap - static_cast<std::int64_t>(words.size()))
        .Bind(3, today);
    while (fresh.Step() == SQLITE_ROW) {
        words.push_back(ReadScheduled(fresh));
    }
    return words;
}

std::vector<ScheduledWord> CScheduleTable::DueWordsMostUrgent(std::int64_t today, std::int64_t now,
                                                              std::size_t limit) const {
    std::vector<ScheduledWord> words;
    const auto cap = static_cast<std::int64_t>(std::min<std::size_t>(limit, INT64_MAX));
    CRecordStatement due(m_file, kDueMostUrgent);
    // The earlier due date wins, and the ratio orders words only within one date: 10 days since
    // review at stability 5 gives 2 and goes before 20 days at stability 20, which gives 1. The
    // floor of 0.001 keeps a zero stability from dividing by zero.
    due.Bind(1, today).Bind(2, cap).Bind(3, now);
    while (due.Step() == SQLITE_ROW) {
        words.push_back(ReadScheduled(due));
    }
    if (words.size() >= limit) {
        return words;
    }
    // Fewer than `limit` words are scheduled as due here, so DueWords lists all of those again and
    // fills the rest with words marked new. Only the latter, which have no state, are taken.
    for (ScheduledWord& fresh : DueWords(today, limit)) {
        if (!fresh.state && words.size() < limit) {
            words.push_back(std::move(fresh));
        }
    }
    return words;
}

std::int64_t CScheduleTable::CountDue(std::int64_t today) const {
    CRecordStatement scheduled(m_file, kCountDue);
    CRecordStatement fresh(m_file, "SELECT count(*) FROM word_mark AS m WHERE mark = ?1 AND " +
                                       std::string(kMarkedSinceReview));
    const std::int64_t due =
        scheduled.Bind(1, today).Step() == SQLITE_ROW ? scheduled.Integer(0) : 0;
    // Parameter 2 is skipped because the shared condition names today ?3 and this count has no
    // LIMIT.
    fresh.Bind(1, static_cast<std::int64_t>(WordMark::New)).Bind(3, today);
    return due + (fresh.Step() == SQLITE_ROW ? fresh.Integer(0) : 0);
}

std::int64_t CScheduleTable::CountDueBetween(std::int64_t fromDay, std::int64_t toDay,
                                             std::int64_t today) const {
    // With today at 100, a flagged word due on day 105 whose mark is still 2 is left out of a span
    // holding day 105, since CountDue has it today. Once the mark is something else, it counts on
    // day 105 again.
    CRecordStatement query(m_file, kCountDueBetween);
    return query.Bind(1, fromDay).Bind(2, toDay).Bind(3, today).Step() == SQLITE_ROW
               ? query.Integer(0)
               : 0;
}

}  // namespace verbamatic
