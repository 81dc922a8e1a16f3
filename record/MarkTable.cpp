#include "MarkTable.h"

#include <string>

#include "RecordFile.h"
#include "RecordStatement.h"
#include "ScheduleTable.h"
#include "WordKey.h"

namespace verbamatic {

namespace {

// Each mark is a row of its own, numbered after every row there is (the number is taken before
// the word's earlier row goes): undo knows its own mark by the row, where two trainers' marks of
// one word within the same second look alike by mark and time.
constexpr const char* kWrite =
    "INSERT OR REPLACE INTO word_mark (rowid, word_key, word, phonetic, meaning, mark, marked_at) "
    "VALUES ((SELECT coalesce(max(rowid), 0) + 1 FROM word_mark), ?1, ?2, ?3, ?4, ?5, ?6)";
// A wrong answer puts a word into 生词本, but a word already there keeps its mark and its date,
// and so its place in 生词本.
constexpr const char* kMarkNewByReview =
    "INSERT OR REPLACE INTO word_mark (rowid, word_key, word, phonetic, meaning, mark, marked_at) "
    "SELECT (SELECT coalesce(max(rowid), 0) + 1 FROM word_mark), ?1, ?2, ?3, ?4, 2, ?5 "
    "WHERE NOT EXISTS (SELECT 1 FROM word_mark WHERE word_key = ?1 AND mark = 2)";
// A mark taken back leaves its row, marked none, rather than freeing the highest number for the
// next mark to take again: that mark would look like the one taken back.
constexpr const char* kRemove =
    "UPDATE word_mark SET mark = 0 WHERE word_key = ?1 AND mark <> 0";
constexpr const char* kMarkNow =
    "SELECT mark, marked_at, rowid FROM word_mark WHERE word_key = ?1";
constexpr const char* kOne =
    "SELECT word, phonetic, meaning, mark, marked_at FROM word_mark WHERE word_key = ?1 "
    "AND mark <> 0";
constexpr const char* kAllWith =
    "SELECT word, phonetic, meaning, mark, marked_at FROM word_mark "
    "WHERE mark = ?1 ORDER BY marked_at DESC, rowid DESC";
constexpr const char* kCount = "SELECT count(*) FROM word_mark WHERE mark = ?1";
// The learner's marks only: a word put into 生词本 by a wrong answer (grade 1) carries the time
// of that review.
constexpr const char* kCountBetween =
    "SELECT count(*) FROM word_mark AS m WHERE mark IN (1, 2) AND marked_at >= ?1 "
    "AND marked_at < ?2 AND NOT (mark = 2 AND EXISTS (SELECT 1 FROM review AS r "
    "WHERE r.word_key = m.word_key AND r.at = m.marked_at AND r.grade = 1))";
constexpr const char* kCountBefore =
    "SELECT count(*) FROM word_mark WHERE mark = ?1 AND marked_at < ?2";
constexpr const char* kTimesBetween =
    "SELECT marked_at FROM word_mark WHERE mark = ?1 AND marked_at >= ?2 "
    "AND marked_at < ?3 ORDER BY marked_at";
constexpr const char* kKeys = "SELECT word_key FROM word_mark WHERE mark = ?1";

// A word of word_mark AS m, marked new, is mastered when the review that placed it in the
// schedule (the one at its last_review, the last kept of them if the clock stamped two alike)
// gave it an interval of kMasteredIntervalDays or more, and it was not marked new again since.
// That interval is its due date less the local date of that review, and a local date is at most
// a day off the UTC date of the same instant: the due date against the review's UTC date settles
// most words, and only those within a day of the line look up the interval the review kept
// (working the local date out in SQL would take a time-zone conversion for every word).
const std::string& MasteredCondition() {
    static const std::string condition = [] {
        const std::string days = std::to_string(kMasteredIntervalDays);
        const std::string spaced = "(s.due_day - s.last_review / 86400)";
        return "m.mark = 2 AND EXISTS (SELECT 1 FROM schedule AS s WHERE s.word_key = m.word_key "
               "AND s.marked_since_review = 0 AND (" + spaced + " > " + days + " OR (" + spaced +
               " >= " + days + " - 1 AND (SELECT r.interval_days FROM review AS r WHERE "
               "r.word_key = s.word_key AND r.at = s.last_review ORDER BY r.id DESC LIMIT 1) >= " +
               days + ")))";
    }();
    return condition;
}

}  // namespace

WriteOutcome CMarkTable::SetMark(const MarkedWord& word, std::int64_t now) {
    if (word.mark == WordMark::None) {
        return ClearMark(word.word);
    }
    if (word.mark != WordMark::New) {
        return m_file.Write([this, word, now] { return WriteMine(word, now); });
    }
    // Due at once, whatever the times of the mark and of the last review say: the clock may
    // have been set back in between.
    return m_file.Write([this, word, now] {
        return m_file.InTransaction([&] {
            const int code = WriteMine(word, now);
            return code == SQLITE_OK ? m_schedule.FlagMarkedNew(word.word) : code;
        });
    });
}

int CMarkTable::WriteMine(const MarkedWord& word, std::int64_t now) {
    const int code = WriteMark(word, now);
    if (code == SQLITE_OK) {
        m_myRows[WordKey(word.word)] = sqlite3_last_insert_rowid(m_file.Database());
    }
    return code;
}

int CMarkTable::WriteMark(const MarkedWord& word, std::int64_t now) {
    CRecordStatement save(m_file, kWrite);
    save.BindKey(1, word.word);
    return save.Bind(2, word.word)
        .Bind(3, word.phonetic)
        .Bind(4, word.meaning)
        .Bind(5, static_cast<std::int64_t>(word.mark))
        .Bind(6, now)
        .Change();
}

int CMarkTable::MarkNewByReview(const MarkedWord& word, std::int64_t at) {
    CRecordStatement save(m_file, kMarkNewByReview);
    save.BindKey(1, word.word);
    return save.Bind(2, word.word).Bind(3, word.phonetic).Bind(4, word.meaning).Bind(5, at).Change();
}

WriteOutcome CMarkTable::ClearMark(std::string_view word) {
    return m_file.Write([this, word = std::string(word)] {
        CRecordStatement remove(m_file, kRemove);
        remove.BindKey(1, word);
        return remove.Change();
    });
}

WriteOutcome CMarkTable::UndoMark(const MarkedWord& mine, const std::optional<MarkedWord>& before) {
    return m_file.Write([this, mine, before] {
        return m_file.InTransaction([&] {
            const auto row = m_myRows.find(WordKey(mine.word));
            if (row == m_myRows.end()) {
                return SQLITE_OK;  // not a mark this trainer wrote
            }
            CRecordStatement now(m_file, kMarkNow);
            now.BindKey(1, mine.word);
            const int step = now.Step();
            if (step != SQLITE_ROW) {
                return step == SQLITE_DONE ? SQLITE_OK : step;
            }
            if (now.Integer(2) != row->second ||
                now.Integer(0) != static_cast<std::int64_t>(mine.mark) ||
                now.Integer(1) != mine.markedAt) {
                return SQLITE_OK;  // marked again since: that mark stays
            }
            if (before) {
                return WriteMark(*before, before->markedAt);
            }
            CRecordStatement remove(m_file, kRemove);
            remove.BindKey(1, mine.word);
            return remove.Change();
        });
    });
}

std::optional<MarkedWord> CMarkTable::Marked(std::string_view word) const {
    CRecordStatement query(m_file, kOne);
    query.BindKey(1, word);
    if (query.Step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return MarkedWord{query.Bytes(0), query.Bytes(1), query.Bytes(2),
                      static_cast<WordMark>(query.Integer(3)), query.Integer(4)};
}

WordMark CMarkTable::MarkOf(std::string_view word) const {
    const auto marked = Marked(word);
    return marked ? marked->mark : WordMark::None;
}

std::vector<MarkedWord> CMarkTable::WordsMarked(WordMark mark) const {
    std::vector<MarkedWord> words;
    // Grown once: growing a list of tens of thousands step by step costs more than the query.
    words.reserve(static_cast<std::size_t>(CountMarked(mark)));
    CRecordStatement query(m_file, kAllWith);
    query.Bind(1, static_cast<std::int64_t>(mark));
    while (query.Step() == SQLITE_ROW) {
        words.push_back({query.Bytes(0), query.Bytes(1), query.Bytes(2),
                         static_cast<WordMark>(query.Integer(3)), query.Integer(4)});
    }
    return words;
}

std::int64_t CMarkTable::CountMarked(WordMark mark) const {
    CRecordStatement query(m_file, kCount);
    return query.Bind(1, static_cast<std::int64_t>(mark)).Step() == SQLITE_ROW ? query.Integer(0)
                                                                               : 0;
}

std::vector<MarkedWord> CMarkTable::WordsToLearn() const {
    std::vector<MarkedWord> words;
    CRecordStatement query(m_file, "SELECT word, phonetic, meaning, mark, marked_at FROM "
                                   "word_mark AS m WHERE mark = 2 AND NOT (" +
                                       MasteredCondition() +
                                       ") ORDER BY marked_at DESC, rowid DESC");
    while (query.Step() == SQLITE_ROW) {
        words.push_back({query.Bytes(0), query.Bytes(1), query.Bytes(2),
                         static_cast<WordMark>(query.Integer(3)), query.Integer(4)});
    }
    return words;
}

std::int64_t CMarkTable::CountMastered() const {
    CRecordStatement query(m_file, "SELECT count(*) FROM word_mark AS m WHERE " +
                                       MasteredCondition());
    return query.Step() == SQLITE_ROW ? query.Integer(0) : 0;
}

bool CMarkTable::IsMastered(std::string_view word) const {
    CRecordStatement query(m_file, "SELECT 1 FROM word_mark AS m WHERE m.word_key = ?1 AND " +
                                       MasteredCondition());
    query.BindKey(1, word);
    return query.Step() == SQLITE_ROW;
}

std::int64_t CMarkTable::CountMarkedBetween(std::int64_t from, std::int64_t to) const {
    CRecordStatement query(m_file, kCountBetween);
    return query.Bind(1, from).Bind(2, to).Step() == SQLITE_ROW ? query.Integer(0) : 0;
}

std::int64_t CMarkTable::CountMarkedBefore(WordMark mark, std::int64_t to) const {
    CRecordStatement query(m_file, kCountBefore);
    return query.Bind(1, static_cast<std::int64_t>(mark)).Bind(2, to).Step() == SQLITE_ROW
               ? query.Integer(0)
               : 0;
}

std::vector<std::int64_t> CMarkTable::MarkTimesBetween(WordMark mark, std::int64_t from,
                                                       std::int64_t to) const {
    std::vector<std::int64_t> times;
    CRecordStatement query(m_file, kTimesBetween);
    query.Bind(1, static_cast<std::int64_t>(mark)).Bind(2, from).Bind(3, to);
    while (query.Step() == SQLITE_ROW) {
        times.push_back(query.Integer(0));
    }
    return times;
}

std::vector<std::string> CMarkTable::KnownWordKeys() const {
    std::vector<std::string> keys;
    CRecordStatement query(m_file, kKeys);
    query.Bind(1, static_cast<std::int64_t>(WordMark::Known));
    while (query.Step() == SQLITE_ROW) {
        keys.push_back(query.Bytes(0));
    }
    return keys;
}

}  // namespace verbamatic
