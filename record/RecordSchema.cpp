#include "RecordSchema.h"

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "DaySummaryTable.h"
#include "LocalDays.h"
#include "RecordStatement.h"

namespace verbamatic {

namespace {

// Written into every record this program makes, before anything else: a database at the
// record's path that lacks it is another program's, unless it is a record made before the mark
// (known by its tables).
constexpr std::int64_t kApplicationId = 0x56424D52;  // "VBMR"

constexpr const char* kSchema = R"sql(
CREATE TABLE library_position (
    library TEXT PRIMARY KEY,
    position INTEGER NOT NULL,
    item_count INTEGER NOT NULL,
    updated INTEGER NOT NULL
);
CREATE TABLE word_mark (
    word_key TEXT PRIMARY KEY,
    word BLOB NOT NULL,
    phonetic BLOB NOT NULL,
    meaning BLOB NOT NULL,
    mark INTEGER NOT NULL,
    marked_at INTEGER NOT NULL
);
CREATE INDEX word_mark_by_time ON word_mark (mark, marked_at);
CREATE TABLE heard (
    id INTEGER PRIMARY KEY,
    word_key TEXT NOT NULL,
    library TEXT NOT NULL,
    at INTEGER NOT NULL,
    listened_ms INTEGER NOT NULL
);
CREATE INDEX heard_by_time ON heard (at);
)sql";

// Version 2: dictation's reviews, kept for good, and each word's place in the schedule.
constexpr const char* kReviews = R"sql(
CREATE TABLE review (
    id INTEGER PRIMARY KEY,
    word_key TEXT NOT NULL,
    at INTEGER NOT NULL,
    grade INTEGER NOT NULL,
    stability_before REAL,
    difficulty_before REAL,
    stability REAL NOT NULL,
    difficulty REAL NOT NULL,
    interval_days INTEGER NOT NULL
);
CREATE INDEX review_by_time ON review (at);
CREATE INDEX review_by_word ON review (word_key, at);
CREATE TABLE schedule (
    word_key TEXT PRIMARY KEY,
    word BLOB NOT NULL,
    phonetic BLOB NOT NULL,
    meaning BLOB NOT NULL,
    stability REAL NOT NULL,
    difficulty REAL NOT NULL,
    last_review INTEGER NOT NULL,
    due_day INTEGER NOT NULL
);
CREATE INDEX schedule_by_due ON schedule (due_day);
)sql";

// Version 3: due days become local dates (days since 1970-01-01 of the calendar date), so that
// a move to another time zone keeps each word on its date. Version 2 kept the instant of the
// due day's local midnight, in the zone of the day it was scheduled in. And a word marked new
// since its last review says so itself: comparing the mark's time with the review's fails when
// the clock was set back between them.
constexpr const char* kDueDates = R"sql(
UPDATE schedule SET due_day = day_number_of_start(due_day);
ALTER TABLE schedule ADD COLUMN marked_since_review INTEGER NOT NULL DEFAULT 0;
UPDATE schedule SET marked_since_review = 1 WHERE EXISTS (SELECT 1 FROM word_mark AS m
    WHERE m.word_key = schedule.word_key AND m.mark = 2 AND m.marked_at > schedule.last_review);
)sql";

// Version 4: each local date's figures, kept as the rows are written (CDaySummaryTable), and the
// hearings by word, to tell a word's first hearing as it is written. The other indexes hold all
// a count of the progress figures needs (the words heard in each library, the words marked new
// and due), so that it reads no table rows. The dates of the rows kept
// before are counted in the zone in force when the record is upgraded.
constexpr const char* kDaySummary = R"sql(
CREATE TABLE day_summary (
    day INTEGER PRIMARY KEY,
    day_start INTEGER,
    day_end INTEGER,
    answers INTEGER NOT NULL,
    reviews INTEGER NOT NULL,
    remembered INTEGER NOT NULL,
    new_words INTEGER NOT NULL
);
CREATE INDEX heard_by_word ON heard (word_key, at);
CREATE INDEX heard_by_library ON heard (library, word_key);
CREATE INDEX word_mark_by_mark ON word_mark (mark, word_key);
CREATE INDEX schedule_by_word ON schedule (word_key, marked_since_review, due_day);
)sql";

// The dates' figures worked out from every row, for a reader of an earlier version (Summarise
// does the same for the upgrade, faster): a word's first answer of a date is the earliest (then
// the first saved), remembered at Good (3) or better; a new word counts on the date of its first
// hearing ever.
constexpr const char* kSummaryOfRows = R"sql(
SELECT day, day_number_start(day), day_number_start(day + 1), sum(answers), sum(reviews),
    sum(remembered), sum(new_words) FROM (
    SELECT day, count(*) AS answers, sum(n = 1) AS reviews, sum(n = 1 AND grade >= 3) AS remembered,
        0 AS new_words FROM (
        SELECT day, grade, row_number() OVER (PARTITION BY word_key, day ORDER BY at, id) AS n
            FROM (SELECT local_day_number(at) AS day, word_key, grade, at, id FROM review))
        GROUP BY day
    UNION ALL
    SELECT local_day_number(first) AS day, 0, 0, 0, count(*) FROM
        (SELECT min(at) AS first FROM heard GROUP BY word_key) GROUP BY 1)
GROUP BY day
)sql";

// How a reader sees a record of version 2, which it may not migrate: due days as dates.
constexpr const char* kDueDatesOfVersion2 = R"sql(
CREATE TEMP VIEW schedule AS SELECT word_key, word, phonetic, meaning, stability, difficulty,
    last_review, day_number_of_start(due_day) AS due_day,
    EXISTS (SELECT 1 FROM main.word_mark AS m WHERE m.word_key = s.word_key AND m.mark = 2
        AND m.marked_at > s.last_review) AS marked_since_review
    FROM main.schedule AS s;
)sql";

// The date a version 2 due day stood for, for the steps above.
void DayNumberOfStartIn(sqlite3_context* context, int, sqlite3_value** arguments) {
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_int64(context, DayNumberOfStart(sqlite3_value_int64(arguments[0])));
}

// The local date of an instant, and the start of a date, in the zone in force, for the steps
// above.
void DayNumberStartIn(sqlite3_context* context, int, sqlite3_value** arguments) {
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_int64(context, DayNumberStart(sqlite3_value_int64(arguments[0])));
}

void LocalDayNumberIn(sqlite3_context* context, int, sqlite3_value** arguments) {
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_int64(context, LocalDayNumber(sqlite3_value_int64(arguments[0])));
}

// The local dates of instants taken in order, converting once a date where the date is a plain
// one (a day of 24 hours, one offset at both ends) instead of once an instant: a million answers
// are summed at an upgrade.
class CDatesInOrder {
public:
    std::int64_t Of(std::int64_t time) {
        if (time >= m_start && time < m_end) {
            return m_day;
        }
        const std::int64_t day = CDaySummaryTable::DateHolding(time);
        const std::int64_t start = DayNumberStart(day);
        const std::int64_t end = DayNumberStart(day + 1);
        if (end - start == kSecondsADay && start <= time && time < end &&
            LocalDayNumber(start) == day && LocalDayNumber(end - 1) == day) {
            m_start = start;
            m_end = end;
            m_day = day;
        }
        return day;
    }

private:
    static constexpr std::int64_t kSecondsADay = 86400;
    std::int64_t m_start = 0;
    std::int64_t m_end = 0;
    std::int64_t m_day = 0;
};

constexpr std::int64_t kGood = 3;  // Grade::Good, as the review table keeps it

bool Execute(sqlite3* database, const std::string& sql) {
    return sqlite3_exec(database, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Every table with its columns, in order, and every view and trigger, one line each: what a
// database holds, as far as telling a record made before the mark from another program's
// database goes. Empty lines and an SQLite error code when it cannot be read.
constexpr const char* kShapeQuery =
    "SELECT m.type || ' ' || m.name || ' ' || p.name FROM sqlite_master AS m, "
    "pragma_table_info(m.name) AS p WHERE m.type = 'table' UNION ALL "
    "SELECT type || ' ' || name FROM sqlite_master WHERE type IN ('view', 'trigger') ORDER BY 1";

// SQLite's own tables (statistics, say) tell nothing of whose the database is.
bool IsSqlitesOwn(const std::string& line) {
    return line.starts_with("table sqlite_");
}

int ShapeOf(sqlite3* database, std::vector<std::string>& shape) {
    CRecordStatement lines(database, kShapeQuery);
    if (!lines.Ok()) {
        return sqlite3_errcode(database);
    }
    int code = SQLITE_ROW;
    while ((code = lines.Step()) == SQLITE_ROW) {
        shape.push_back(lines.Bytes(0));
    }
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

// What a record of an unmarked version (1 or 2) holds, made afresh in memory by the same steps.
const std::vector<std::string>& ShapeOfVersion(int version) {
    static const auto make = [](int upTo) {
        std::vector<std::string> shape;
        sqlite3* database = nullptr;
        if (sqlite3_open(":memory:", &database) == SQLITE_OK && Execute(database, kSchema) &&
            (upTo < 2 || Execute(database, kReviews))) {
            ShapeOf(database, shape);
        }
        sqlite3_close(database);
        return shape;
    };
    static const std::vector<std::string> first = make(1);
    static const std::vector<std::string> second = make(2);
    return version == 1 ? first : second;
}

}  // namespace

CRecordSchema::Recognised CRecordSchema::Recognise(sqlite3* database) {
    Recognised found;
    CRecordStatement id(database, "PRAGMA application_id");
    if (const int code = id.Step(); code != SQLITE_ROW) {
        found.code = code;
        return found;
    }
    const std::int64_t application = id.Integer(0);
    CRecordStatement version(database, "PRAGMA user_version");
    if (const int code = version.Step(); code != SQLITE_ROW) {
        found.code = code;
        return found;
    }
    found.version = static_cast<int>(version.Integer(0));
    // Views and triggers count as much as tables: a database of views alone is no empty file.
    std::vector<std::string> shape;
    if (const int code = ShapeOf(database, shape); code != SQLITE_OK) {
        // A table this SQLite cannot describe (a module it lacks) is none of ours.
        if ((code & 0xff) == SQLITE_ERROR && application != kApplicationId) {
            found.kind = Recognised::Foreign;
        }
        found.code = code;
        return found;
    }
    const bool nothing = shape.empty();
    std::erase_if(shape, IsSqlitesOwn);
    found.marked = application == kApplicationId;
    if (found.marked) {
        found.kind = found.version > kVersion ? Recognised::Newer : Recognised::Ours;
    } else if (application == 0 && found.version == 0 && nothing) {
        found.kind = Recognised::Empty;
    } else if (application == 0 && (found.version == 1 || found.version == 2) &&
               shape == ShapeOfVersion(found.version)) {
        // Made before the mark: known by every column of every table, so that another
        // program's tables of the same names are not taken for ours and changed.
        found.kind = Recognised::Ours;
    } else {
        found.kind = Recognised::Foreign;
    }
    return found;
}

void CRecordSchema::AddFunctions(sqlite3* database) {
    sqlite3_create_function_v2(database, "day_number_of_start", 1, SQLITE_UTF8 | SQLITE_INNOCUOUS,
                               nullptr, DayNumberOfStartIn, nullptr, nullptr, nullptr);
    // Not deterministic: the answer follows the zone in force.
    sqlite3_create_function_v2(database, "local_day_number", 1, SQLITE_UTF8 | SQLITE_INNOCUOUS,
                               nullptr, LocalDayNumberIn, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(database, "day_number_start", 1, SQLITE_UTF8 | SQLITE_INNOCUOUS,
                               nullptr, DayNumberStartIn, nullptr, nullptr, nullptr);
}

bool CRecordSchema::Upgrade(sqlite3* database, int version) {
    bool upgraded = Execute(database, "PRAGMA application_id=" + std::to_string(kApplicationId));
    if (version < 1) {
        upgraded = upgraded && Execute(database, kSchema);
    }
    if (version < 2) {
        upgraded = upgraded && Execute(database, kReviews);
    }
    if (version < 3) {
        upgraded = upgraded && Execute(database, kDueDates);
    }
    if (version < 4) {
        upgraded = upgraded && Execute(database, kDaySummary) && Summarise(database);
    }
    return upgraded && Execute(database, "PRAGMA user_version=" + std::to_string(kVersion));
}

bool CRecordSchema::Summarise(sqlite3* database) {
    if (!Execute(database, "DELETE FROM day_summary")) {
        return false;
    }
    std::map<std::int64_t, DaySummary> days;
    CDatesInOrder dates;
    {
        // The same figures as kSummaryOfRows, in one pass over the answers in order.
        CRecordStatement answers(database, "SELECT at, grade, word_key FROM review ORDER BY at, id");
        // The words answered on each date so far; a clock gone back over midnight brings the
        // date before back, never one further.
        std::map<std::int64_t, std::unordered_set<std::string>> answered;
        int code = SQLITE_ROW;
        while ((code = answers.Step()) == SQLITE_ROW) {
            const std::int64_t day = dates.Of(answers.Integer(0));
            answered.erase(answered.begin(), answered.lower_bound(day - 2));
            DaySummary& summary = days[day];
            ++summary.answers;
            if (answered[day].insert(answers.Bytes(2)).second) {
                ++summary.reviews;
                summary.remembered += answers.Integer(1) >= kGood ? 1 : 0;
            }
        }
        if (code != SQLITE_DONE) {
            return false;
        }
    }
    {
        CRecordStatement firsts(database, "SELECT min(at) FROM heard GROUP BY word_key ORDER BY 1");
        int code = SQLITE_ROW;
        while ((code = firsts.Step()) == SQLITE_ROW) {
            ++days[dates.Of(firsts.Integer(0))].newWords;
        }
        if (code != SQLITE_DONE) {
            return false;
        }
    }
    for (const auto& [day, summary] : days) {
        CRecordStatement add(database,
                             "INSERT INTO day_summary (day, day_start, day_end, answers, reviews, "
                             "remembered, new_words) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        add.Bind(1, day)
            .Bind(2, DayNumberStart(day))
            .Bind(3, DayNumberStart(day + 1))
            .Bind(4, summary.answers)
            .Bind(5, summary.reviews)
            .Bind(6, summary.remembered)
            .Bind(7, summary.newWords);
        if (!add.Run()) {
            return false;
        }
    }
    return true;
}

void CRecordSchema::ReadAsCurrent(sqlite3* database, int version) {
    if (version == 2) {
        Execute(database, kDueDatesOfVersion2);
    }
    if (version >= 2 && version < 4) {
        // Worked out afresh at each read: slow over a long record, but a reader may not write
        // the summary, and the trainer writes it at its next start.
        Execute(database, std::string("CREATE TEMP VIEW day_summary (day, day_start, day_end, "
                                      "answers, reviews, remembered, new_words) AS ") +
                              kSummaryOfRows);
    }
}

}  // namespace verbamatic
