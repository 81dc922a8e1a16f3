/*
 * Writes one row per hearing and answers questions about the history straight from those rows. A
 * write also goes through the day summaries, in the same transaction, so that the count of new
 * words keeps step with the rows. Spans of time are half-open: `from` belongs to them, `to` does
 * not.
 */
#include "HeardTable.h"

#include "DaySummaryTable.h"
#include "RecordFile.h"
#include "RecordStatement.h"

namespace verbamatic {

namespace {

constexpr const char* kRecord =
    "INSERT INTO heard (word_key, library, at, listened_ms) VALUES (?1, ?2, ?3, ?4)";
// The sum over no rows is NULL, which coalesce turns into 0.
constexpr const char* kBetween =
    "SELECT count(*), coalesce(sum(listened_ms), 0) FROM heard WHERE at >= ?1 AND at < ?2";
constexpr const char* kLastBefore = "SELECT max(at) FROM heard WHERE at < ?1";
constexpr const char* kFirstFrom = "SELECT at FROM heard WHERE at >= ?1 ORDER BY at LIMIT 1";
// Only a word's first hearing counts, wherever it falls: the earlier ones decide.
constexpr const char* kFirstTimesBetween =
    "SELECT first FROM (SELECT min(at) AS first FROM heard GROUP BY word_key) "
    "WHERE first >= ?1 AND first < ?2 ORDER BY first";
// A word heard three times in one library counts once there, and a word heard in two counts in
// both. The test for mark 1 stands in the join, not in a WHERE, so a library with no known words
// keeps its row, with 0 known.
constexpr const char* kByLibrary =
    "SELECT h.library, count(*), count(m.word_key) FROM "
    "(SELECT DISTINCT library, word_key FROM heard) AS h "
    "LEFT JOIN word_mark AS m ON m.word_key = h.word_key AND m.mark = 1 "
    "GROUP BY h.library";

}  // namespace

WriteOutcome CHeardTable::RecordHeard(std::string_view word, std::string_view library,
                                      std::int64_t at, std::int64_t listenedMs) {
    // The change may be held back and run after this call returns, so it owns copies of the texts;
    // the views could be dangling by then.
    return m_file.Write(
        [this, word = std::string(word), library = std::string(library), at, listenedMs] {
            return m_file.InTransaction([&] {
                // Must come before the insert: CountHeard looks for the word's earliest row. With
                // a first hearing at 1000 already saved, it would find 1000, not later than `at`,
                // and count no new word.
                const int code = m_days.CountHeard(word, at);
                if (code != SQLITE_OK) {
                    return code;
                }
                CRecordStatement save(m_file, kRecord);
                save.BindKey(1, word);
                return save.Bind(2, library).Bind(3, at).Bind(4, listenedMs).Change();
            });
        });
}

CHeardTable::Listening CHeardTable::HeardBetween(std::int64_t from, std::int64_t to) const {
    CRecordStatement query(m_file, kBetween);
    if (query.Bind(1, from).Bind(2, to).Step() != SQLITE_ROW) {
        return {};
    }
    return {query.Integer(0), query.Integer(1)};
}

std::optional<std::int64_t> CHeardTable::LastHeardBefore(std::int64_t time) const {
    CRecordStatement query(m_file, kLastBefore);
    // max() over no rows still yields one row, holding NULL, so a row alone does not mean that
    // something was heard.
    if (query.Bind(1, time).Step() != SQLITE_ROW || query.IsNull(0)) {
        return std::nullopt;
    }
    return query.Integer(0);
}

std::optional<std::int64_t> CHeardTable::FirstHeardFrom(std::int64_t time) const {
    CRecordStatement query(m_file, kFirstFrom);
    if (query.Bind(1, time).Step() != SQLITE_ROW || query.IsNull(0)) {
        return std::nullopt;
    }
    return query.Integer(0);
}

std::vector<CHeardTable::LibraryHeard> CHeardTable::HeardByLibrary() const {
    std::vector<LibraryHeard> libraries;
    CRecordStatement query(m_file, kByLibrary);
    while (query.Step() == SQLITE_ROW) {
        libraries.push_back({query.Bytes(0), query.Integer(1), query.Integer(2)});
    }
    return libraries;
}

std::vector<std::int64_t> CHeardTable::FirstHeardTimesBetween(std::int64_t from,
                                                              std::int64_t to) const {
    std::vector<std::int64_t> times;
    CRecordStatement query(m_file, kFirstTimesBetween);
    query.Bind(1, from).Bind(2, to);
    while (query.Step() == SQLITE_ROW) {
        times.push_back(query.Integer(0));
    }
    return times;
}

}  // namespace verbamatic
