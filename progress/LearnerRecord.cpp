/*
 * Keeps the learner's progress in one SQLite file: positions, marks, words heard, reviews and the
 * schedule. OpenFile recognises the file before writing to it, brings an older record up to date
 * and has it checked on a second thread. Reading methods run their statement at once and come back
 * empty or with 0 when it fails. Changes are closures handed to Write, which runs its queue in
 * order; one that fails stays in front for the next try. MayWrite ends the writing once damage is
 * found or the record is read-only, and Tell words such events for TakeNews.
 */
#include "LearnerRecord.h"

#include <sqlite3.h>

#include <algorithm>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <utility>

#include "DesktopHome.h"
#include "LocalDays.h"
#include "WordKey.h"

namespace verbamatic {

namespace {

// Long enough for another trainer's single change to finish; short enough that a record held
// by a stuck process does not hold up the start.
constexpr int kBusyTimeoutMs = 500;
// Once open, the record is written from the window's thread: a change that finds the record
// held past this is kept and written later, rather than freezing the window.
constexpr int kChangeBusyTimeoutMs = 20;
// A small log, for small disks: checkpointed every 64 pages and cut back to 256 KiB after.
constexpr const char* kSmallLog = "PRAGMA wal_autocheckpoint=64; PRAGMA journal_size_limit=262144";

// Version 1, to be left as it is: a new record goes through this step and then the later ones,
// which build on these very tables. TablesOf lists the table names, by which Recognise knows a
// record that has no application id yet.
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
    // Without this test NULL would be read as 0 and come out as the day number of the epoch.
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_int64(context, DayNumberOfStart(sqlite3_value_int64(arguments[0])));
}

// One prepared statement, finalised when it goes out of scope.
class Statement {
public:
    // Without a damage flag, for callers that judge the code themselves, as Recognise and the
    // check thread do.
    Statement(sqlite3* database, const std::string& sql) : Statement(database, sql.c_str()) {}
    // `damage` is set when SQLite finds the file damaged, whichever step finds it.
    Statement(sqlite3* database, bool* damage, const std::string& sql)
        : Statement(database, damage, sql.c_str()) {}
    // The statement is prepared before the flag is in place, so the code of preparing is noted
    // afterwards: damage may show as early as the reading of the schema.
    Statement(sqlite3* database, bool* damage, const char* sql) : Statement(database, sql) {
        m_damage = damage;
        Note(m_prepared);
    }
    // A failure to prepare is kept, not thrown: the statement stays null, each Bind then does
    // nothing and Step returns the code from here. A caller can therefore chain its Binds and look
    // at the last result alone.
    Statement(sqlite3* database, const char* sql) {
        m_prepared = sqlite3_prepare_v2(database, sql, -1, &m_statement, nullptr);
        if (m_prepared != SQLITE_OK) {
            sqlite3_finalize(m_statement);
            m_statement = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    // A copy would finalise the same statement a second time.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return m_statement != nullptr; }
    Statement& Bind(int index, std::string_view text) {
        if (m_statement != nullptr) {
            // Bound as a blob, which SQLite stores unchanged even in a TEXT column. A blob is not
            // equal to a text value of the same bytes, so a key must be bound this way both when
            // it is written and when it is looked up. SQLITE_TRANSIENT makes SQLite copy the
            // bytes: the key that BindKey makes is gone before Step runs.
            sqlite3_bind_blob64(m_statement, index, text.data(), text.size(), SQLITE_TRANSIENT);
        }
        return *this;
    }
    Statement& Bind(int index, std::int64_t value) {
        if (m_statement != nullptr) {
            sqlite3_bind_int64(m_statement, index, value);
        }
        return *this;
    }
    Statement& Bind(int index, double value) {
        if (m_statement != nullptr) {
            sqlite3_bind_double(m_statement, index, value);
        }
        return *this;
    }
    Statement& BindNull(int index) {
        if (m_statement != nullptr) {
            sqlite3_bind_null(m_statement, index);
        }
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error (that of reading the schema, when that failed).
    int Step() { return Note(m_statement != nullptr ? sqlite3_step(m_statement) : m_prepared); }
    bool Run() { return Step() == SQLITE_DONE; }
    // SQLITE_OK when done, else the error.
    int Change() {
        // Folds both good endings into SQLITE_OK, the value on which WritePending drops a change
        // from the queue.
        const int code = Step();
        return code == SQLITE_DONE || code == SQLITE_ROW ? SQLITE_OK : code;
    }
    // The column readers hold for the row that Step has just returned with SQLITE_ROW. NULL reads
    // as 0 here, so where it has a meaning IsNull must be asked first.
    std::int64_t Integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    double Real(int column) const { return sqlite3_column_double(m_statement, column); }
    bool IsNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    std::string Bytes(int column) const {
        // The pointer first, then the size, the order SQLite advises, since fetching the pointer
        // may convert the value. An empty blob comes back as a null pointer and gives an empty
        // string.
        const void* data = sqlite3_column_blob(m_statement, column);
        const int size = sqlite3_column_bytes(m_statement, column);
        return data != nullptr ? std::string(static_cast<const char*>(data),
                                             static_cast<std::size_t>(size))
                               : std::string();
    }

private:
    // Compares primary codes; OpenFile turns extended ones off for the record's connection.
    int Note(int code) {
        if (m_damage != nullptr && (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)) {
            *m_damage = true;
        }
        return code;
    }

    sqlite3_stmt* m_statement = nullptr;
    // What preparing returned; Step hands it on when there is no statement.
    int m_prepared = SQLITE_OK;
    // Not owned; null when nobody collects the finding.
    bool* m_damage = nullptr;
};

// A key stored as text: the bytes as they are (a GBK phrase stays GBK).
Statement& BindKey(Statement& statement, int index, std::string_view word) {
    return statement.Bind(index, WordKey(word));
}

// Words a failure to open for the learner. OpenFile alone uses it, when it gives up and no record
// comes back; trouble that arises once the record is open is worded by Tell.
std::string Describe(int code, const std::filesystem::path& file) {
    const std::string where = file.string();
    switch (code) {
        case SQLITE_NOTADB:
            return "学习记录 " + where + " 不是 Verbamatic 的学习记录, 本次不记录学习进度.";
        case SQLITE_CORRUPT:
            return "学习记录 " + where + " 已损坏, 本次不记录学习进度.";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "学习记录 " + where + " 正被另一个程序使用, 本次不记录学习进度.";
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
            return "无法打开学习记录 " + where + ", 本次不记录学习进度.";
        case SQLITE_FULL:
            return "磁盘已满, 无法创建学习记录 " + where + ".";
        default:
            return "无法使用学习记录 " + where + ": " + sqlite3_errstr(code) +
                   ", 本次不记录学习进度.";
    }
}

}  // namespace

CLearnerRecord::CLearnerRecord(sqlite3* database, std::filesystem::path file)
    : m_database(database), m_file(std::move(file)) {}

// The order matters: the check is told to end, then its thread is joined, and after that the
// members it uses and the connection may go.
CLearnerRecord::~CLearnerRecord() {
    {
        // Under the mutex one of two things holds: the thread has already put its connection into
        // m_checkDatabase and a check under way is interrupted, or it has yet to do so, will then
        // see m_closing and starts no check.
        std::lock_guard lock(m_checkMutex);
        m_closing = true;
        if (m_checkDatabase != nullptr) {
            sqlite3_interrupt(m_checkDatabase);
        }
    }
    WaitForCheck();
    sqlite3_close_v2(m_database);
}

void CLearnerRecord::StartCheck() {
    // A connection of its own: SQLite shares the file's locks between the connections of one
    // process, so that this one closing drops none of the window's.
    m_check = std::thread([this] {
        // Stays Whole unless the check itself finds damage: a file that could not be opened, was
        // held by another program or whose check was interrupted proves nothing about its content.
        Check verdict = Check::Whole;
        sqlite3* database = nullptr;
        if (sqlite3_open_v2(m_file.c_str(), &database, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                            nullptr) == SQLITE_OK) {
            bool closing = false;
            {
                std::lock_guard lock(m_checkMutex);
                closing = m_closing;
                m_checkDatabase = closing ? nullptr : database;
            }
            if (!closing) {
                sqlite3_busy_timeout(database, kBusyTimeoutMs);
                // The argument 1 ends the check at the first problem. A sound file gives a single
                // row, "ok"; otherwise the row describes what was found.
                Statement check(database, "PRAGMA quick_check(1)");
                const int code = check.Ok() ? check.Step() : sqlite3_errcode(database);
                // The low byte of an extended code is its primary code: SQLITE_CORRUPT_INDEX is
                // 779, and 779 & 0xff is 11, SQLITE_CORRUPT.
                const int primary = code & 0xff;
                if (code == SQLITE_ROW) {
                    if (check.Bytes(0) != "ok") {
                        verdict = Check::Damaged;
                    }
                } else if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
                    verdict = Check::Damaged;
                }
                // Withdrawn before the connection is closed below, or the destructor could
                // interrupt one that no longer exists.
                std::lock_guard lock(m_checkMutex);
                m_checkDatabase = nullptr;
            }
        }
        // The statement was finalised at the end of its block, as sqlite3_close requires. After a
        // failed open the connection, which may be null, is closed here as well.
        sqlite3_close(database);
        // All that the thread reports: MayWrite reads it at the next change or at the next
        // TakeNews.
        m_verdict = verdict;
    });
}

void CLearnerRecord::WaitForCheck() {
    // Not joinable when no check was started, as for a reader, or when it has been joined before,
    // so this may be called more than once.
    if (m_check.joinable()) {
        m_check.join();
    }
}

std::string CLearnerRecord::TakeNews() {
    MayWrite();  // the check's verdict once it is in, and damage any statement found
    // Handed out once. When one trouble followed another in the meantime the later message has
    // replaced the earlier.
    return std::exchange(m_news, {});
}

// More than a question: damage found by the check or by a statement is turned into
// Trouble::Damaged here, with its news. Damaged and ReadOnly last while the record is open, as
// nothing below leaves them; Full, Held and Failed still allow another try.
bool CLearnerRecord::MayWrite() {
    if ((m_damageSeen || m_verdict.load() == Check::Damaged) && m_trouble != Trouble::ReadOnly) {
        Tell(Trouble::Damaged);
    }
    return m_trouble != Trouble::Damaged && m_trouble != Trouble::ReadOnly;
}

void CLearnerRecord::Tell(Trouble trouble, int code) {
    // The same trouble again is not news: with the disk full, each word heard would otherwise
    // bring the message back. A second Failed with another code is silent too.
    if (trouble == m_trouble) {
        return;
    }
    const std::string where = m_file.string();
    switch (trouble) {
        case Trouble::None:
            m_news = "学习记录已恢复写入, 暂存的学习进度已经写入.";
            break;
        case Trouble::Full:
            m_news = "磁盘已满, 学习记录 " + where +
                     " 无法写入: 本次的学习进度暂存在内存中, 腾出空间后自动写入.";
            break;
        case Trouble::Held:
            m_news = "学习记录正被另一个程序占用: 本次的学习进度暂存在内存中, 稍后自动写入.";
            break;
        case Trouble::Failed:
            m_news = "学习记录 " + where + " 暂时无法写入 (错误 " + std::to_string(code) +
                     "): 本次的学习进度暂存在内存中, 稍后再试.";
            break;
        case Trouble::Damaged:
            m_news = "学习记录 " + where + " 已损坏, 本次不再写入学习进度 (记录保持不变).";
            break;
        case Trouble::ReadOnly:
            m_news = "学习记录 " + where + " 是只读的: 可以查看, 但本次的学习进度不会保存.";
            break;
    }
    m_trouble = trouble;
}

namespace {

// Whether a change failed for want of room: SQLite's own verdict, or an I/O error (growing the
// shared-memory file, say) whose cause was a full disk, as far as it can still be told.
bool IsFull(sqlite3* database, int code, const std::filesystem::path& file) {
    if (code == SQLITE_FULL) {
        return true;
    }
    if (code != SQLITE_IOERR) {
        return false;
    }
    // Asked right after the failure, while SQLite still holds the error number of the system call
    // that went wrong.
    const int error = sqlite3_system_errno(database);
    if (error == ENOSPC || error == EDQUOT) {
        return true;
    }
    struct statvfs disk {};
    // Widened to 64 bits before multiplying. With blocks of 4096 bytes, 15 free ones make 61440
    // bytes and count as full, 16 make 65536 and do not.
    return ::statvfs(file.parent_path().c_str(), &disk) == 0 &&
           static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize < 64 * 1024;
}

}  // namespace

// The change goes behind those already waiting, so that two changes to one word reach the record
// in the order they were made. Kept means that it waits in memory, for itself or for one before
// it. It may thus run long after this call, so it must own copies of what it needs.
WriteOutcome CLearnerRecord::Write(std::function<int()> change) {
    if (!MayWrite()) {
        return WriteOutcome::Refused;
    }
    m_pending.push_back(std::move(change));
    WritePending();
    // Asked again because the attempt itself may have found the damage.
    if (!MayWrite()) {
        return WriteOutcome::Refused;
    }
    return m_pending.empty() ? WriteOutcome::Written : WriteOutcome::Kept;
}

// Runs the queue from the front and stops at the first failure. A change is dropped after it has
// succeeded and otherwise run again as a whole, so it must leave nothing half done: those with
// several statements wrap them in a transaction. The result is true when nothing waits, also when
// nothing did to begin with.
bool CLearnerRecord::WritePending() {
    while (!m_pending.empty() && MayWrite()) {
        const int code = m_pending.front()();
        if (code == SQLITE_OK) {
            m_pending.pop_front();
            continue;
        }
        if (IsFull(m_database, code, m_file)) {
            // The log may hold the room: written into the record and cut back, it frees it.
            Execute("PRAGMA wal_checkpoint(TRUNCATE)");
            Tell(Trouble::Full);
        } else if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
            Tell(Trouble::Held);
        } else if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) {
            Tell(Trouble::Damaged);
        } else {
            Tell(Trouble::Failed, code);
        }
        return false;
    }
    // The all-clear waits until the whole queue is written, since its message says that the kept
    // progress is in the record.
    if (m_pending.empty() && MayWrite() && m_trouble != Trouble::None) {
        Tell(Trouble::None);
    }
    return m_pending.empty();
}

std::filesystem::path CLearnerRecord::DefaultFile() {
    return DesktopHomeFolder() / "record.sqlite";
}

namespace {

// Written into every record this program makes, before anything else: a database at the
// record's path that lacks it is another program's, unless it is a record made before the mark
// (known by its tables).
constexpr std::int64_t kApplicationId = 0x56424D52;  // "VBMR"

// The tables of each schema version, by name.
const std::vector<std::string>& TablesOf(int version) {
    // Sorted by name, as the query in Recognise returns them, for the two lists are compared as
    // they stand. The step to version 3 adds a column and no table, so the second list needed no
    // successor.
    static const std::vector<std::string> first{"heard", "library_position", "word_mark"};
    static const std::vector<std::string> second{"heard", "library_position", "review",
                                                 "schedule", "word_mark"};
    return version == 1 ? first : second;
}

// What the file at the record's path turned out to be, read through SQLite alone.
struct Recognised {
    // Unreadable from the start, so that an early return in Recognise has just the code to fill
    // in.
    enum Kind { Empty, Ours, Foreign, Newer, Unreadable } kind = Unreadable;
    int version = 0;
    bool marked = false;  // the application id is there
    int code = SQLITE_OK;
};

// Goes by the application id, the schema version and the table names. A file with this program's
// id is its own, whatever its tables. Without an id, version 1 or 2 must have exactly that
// version's tables: heard, library_position and word_mark with version 1 are Ours, the same with
// one table more Foreign. No id, no version and no tables make it Empty, which OpenFile may turn
// into a record.
Recognised Recognise(sqlite3* database) {
    Recognised found;
    Statement id(database, "PRAGMA application_id");
    if (const int code = id.Step(); code != SQLITE_ROW) {
        found.code = code;
        return found;
    }
    const std::int64_t application = id.Integer(0);
    Statement version(database, "PRAGMA user_version");
    if (const int code = version.Step(); code != SQLITE_ROW) {
        found.code = code;
        return found;
    }
    found.version = static_cast<int>(version.Integer(0));
    std::vector<std::string> tables;
    // The escaped underscore stands for itself, where LIKE would take a bare one for any
    // character: just SQLite's own sqlite_ tables are left out.
    Statement names(database,
                    "SELECT name FROM sqlite_master WHERE type = 'table' AND "
                    "name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name");
    int code = SQLITE_ROW;
    while ((code = names.Step()) == SQLITE_ROW) {
        tables.push_back(names.Bytes(0));
    }
    // The loop also ends on an error; a list cut short must not be compared, or a record could
    // pass for a foreign file.
    if (code != SQLITE_DONE) {
        found.code = code;
        return found;
    }
    found.marked = application == kApplicationId;
    if (found.marked) {
        found.kind = found.version > CLearnerRecord::kSchemaVersion ? Recognised::Newer
                                                                     : Recognised::Ours;
    } else if (application == 0 && found.version == 0 && tables.empty()) {
        found.kind = Recognised::Empty;
    } else if (application == 0 && (found.version == 1 || found.version == 2) &&
               tables == TablesOf(found.version)) {
        found.kind = Recognised::Ours;
    } else {
        found.kind = Recognised::Foreign;
    }
    return found;
}

// Whether the record is to stay as it is: the learner (or the system) took its write permission
// away. Root may write anything, but a file without write bits is meant to stay as it is all
// the same.
bool IsReadOnlyFile(const std::filesystem::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
        // Not called read-only when it cannot even be looked at: opening it will give the error to
        // report.
        return false;
    }
    // A mode of 0444 has no bit in common with 0222 and counts as read-only even where access()
    // lets root through; 0644 leaves 0200.
    return ::access(file.c_str(), W_OK) != 0 || (status.st_mode & 0222) == 0;
}

// The file as an SQLite URI: every byte but the plainest escaped.
std::string UriOf(const std::filesystem::path& file) {
    std::string uri = "file:";
    for (const char c : file.string()) {
        // Unsigned, because isalnum does not take negative values and the shift below has to give
        // an index from 0 to 15.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '/' || c == '.' || c == '-' || c == '_') {
            uri += c;
        } else {
            constexpr const char* kHex = "0123456789ABCDEF";
            // A '?' is byte 0x3F and becomes %3F; left bare it would end the path and begin the
            // URI's parameters.
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 15];
        }
    }
    return uri;
}

}  // namespace

std::unique_ptr<CLearnerRecord> CLearnerRecord::Open(const std::filesystem::path& file,
                                                     std::string* problem) {
    return OpenFile(file, problem, false);
}

std::unique_ptr<CLearnerRecord> CLearnerRecord::OpenForReading(const std::filesystem::path& file,
                                                               std::string* problem) {
    return OpenFile(file, problem, true);
}

// Goes from looking to writing: the path, the open, Recognise, the two read-only cases, then the
// journal mode and the steps to the present schema. When it gives up it returns null with the
// reason in `problem`; a reader gets an empty reason when there is no record yet, which is no
// error.
std::unique_ptr<CLearnerRecord> CLearnerRecord::OpenFile(const std::filesystem::path& file,
                                                         std::string* problem, bool reader) {
    const auto refuse = [&](std::string why) -> std::unique_ptr<CLearnerRecord> {
        if (problem != nullptr) {
            *problem = std::move(why);
        }
        return nullptr;
    };
    const std::string where = file.string();
    std::error_code error;
    if (!reader && file.has_parent_path()) {
        // The error is not looked at: without the folder the open below fails and says so.
        std::filesystem::create_directories(file.parent_path(), error);
    }
    if (std::filesystem::is_directory(file, error)) {
        return refuse("学习记录 " + where + " 是一个文件夹, 本次不记录学习进度.");
    }
    const bool exists = std::filesystem::exists(file, error);
    if (reader && !exists) {
        return refuse("");  // nothing learnt yet: nothing to read, and nothing is made
    }
    const bool unwritable = exists && IsReadOnlyFile(file);
    bool readOnly = reader || unwritable;
    std::string name = file.string();
    // No locking inside SQLite: the connection must not be used by two threads at once. The check
    // therefore opens its own; Interrupt is the call meant to come from elsewhere.
    int flags = SQLITE_OPEN_NOMUTEX;
    if (!readOnly) {
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    } else if (std::error_code noLog;
               unwritable && (!std::filesystem::exists(where + "-wal", noLog) ||
                              std::filesystem::file_size(where + "-wal", noLog) == 0)) {
        // Read as it lies, with no side files: SQLite would leave them read-only beside it, and
        // they would keep the record unwritable once the learner gives it back its permission.
        flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        // immutable=1 can be given in a URI alone, hence the escaped name.
        name = UriOf(file) + "?immutable=1";
    } else {
        // For a plain reader, whose record may be written to meanwhile, and for a write-protected
        // record with a filled log: the log holds changes not yet in the main file, and
        // immutable=1 would read past them.
        flags |= SQLITE_OPEN_READONLY;
    }
    sqlite3* database = nullptr;
    int code = sqlite3_open_v2(name.c_str(), &database, flags, nullptr);
    std::unique_ptr<CLearnerRecord> record(new CLearnerRecord(database, file));
    // Looked at after the connection has its owner: SQLite hands one out even when opening fails,
    // and each refusal from here on closes it through the record's destructor.
    if (code != SQLITE_OK) {
        return refuse(Describe(code, file));
    }
    sqlite3_busy_timeout(database, kBusyTimeoutMs);
    // Primary codes alone, since Describe, Note and WritePending compare with constants such as
    // SQLITE_BUSY and would miss the extended forms.
    sqlite3_extended_result_codes(database, 0);
    // Has to be there before kDueDates or kDueDatesOfVersion2 runs, as both call it by name.
    sqlite3_create_function_v2(database, "day_number_of_start", 1,
                               SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr, DayNumberOfStartIn,
                               nullptr, nullptr, nullptr);
    // Read before anything is written: a file that is not this program's record, or a newer
    // schema, stays exactly as it is.
    const Recognised found = Recognise(database);
    switch (found.kind) {
        case Recognised::Unreadable:
            return refuse(Describe(found.code, file));
        case Recognised::Foreign:
            return refuse("学习记录 " + where +
                          " 不是 Verbamatic 的学习记录 (是另一个程序的数据库), 本次不记录学习进度 "
                          "(文件保持不变).");
        case Recognised::Newer:
            return refuse("学习记录 " + where +
                          " 来自更新版本的 Verbamatic, 本次不记录学习进度 (记录保持不变).");
        case Recognised::Empty:
        case Recognised::Ours:
            break;
    }
    if (reader) {
        if (found.kind == Recognised::Empty) {
            return refuse("");
        }
        record->m_trouble = Trouble::ReadOnly;  // quietly: a reader never writes
        // SQLite looks for a name among the temporary ones first, so the queries on `schedule`
        // below read this view without knowing it. A version 1 record has no schedule at all:
        // those queries fail to prepare and come back empty or with 0.
        if (found.version == 2) {
            record->Execute(kDueDatesOfVersion2);
        }
        return record;
    }
    // SQLite opens a file it may not write for reading, without an error, even when asked for
    // both; so it is asked what it did.
    readOnly = readOnly || sqlite3_db_readonly(database, "main") == 1;
    if (readOnly) {
        // An older schema cannot be brought up to date here, and an empty file cannot be made a
        // record.
        if (found.kind == Recognised::Empty || found.version < kSchemaVersion) {
            return refuse("学习记录 " + where + " 是只读的, 本次不记录学习进度.");
        }
        record->Tell(Trouble::ReadOnly);
        return record;
    }
    {
        Statement wal(database, "PRAGMA journal_mode=WAL");
        if (!wal.Ok() || wal.Step() != SQLITE_ROW) {
            return refuse(Describe(sqlite3_errcode(database), file));
        }
    }
    // With a write-ahead log this syncs at checkpoints and not at each commit: a power cut may
    // cost the last changes but leaves the file consistent.
    if (!record->Execute("PRAGMA synchronous=NORMAL")) {
        return refuse(Describe(sqlite3_errcode(database), file));
    }
    // From here on a held record keeps changes back instead of holding up the window.
    const auto ready = [&] {
        record->Execute(kSmallLog);
        sqlite3_busy_timeout(database, kChangeBusyTimeoutMs);
        record->StartCheck();
        // Moves the record out of the enclosing function, so ready() can be called once, as the
        // last thing before returning.
        return std::move(record);
    };
    // An empty file counts as version 0 and so takes each step from the first.
    const int version = found.kind == Recognised::Empty ? 0 : found.version;
    if (version == kSchemaVersion && found.marked) {
        return ready();
    }
    // Takes the write lock at once, so that a record held by another program shows here and not
    // halfway through the steps. The longer timeout still applies, as ready() has not run yet.
    if (!record->Execute("BEGIN IMMEDIATE")) {
        return refuse(Describe(sqlite3_errcode(database), file));
    }
    // The mark first, then each version's step, in order, from the one the record has.
    bool migrated =
        record->Execute(("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str());
    // A version 1 record skips this step and takes the next two; one of version 2 takes the last
    // alone. After a failure `migrated` keeps the remaining steps from running. The version number
    // is written in the same transaction, so the record has either its old schema and number or
    // the new ones.
    if (version < 1) {
        migrated = migrated && record->Execute(kSchema);
    }
    if (version < 2) {
        migrated = migrated && record->Execute(kReviews);
    }
    if (version < 3) {
        migrated = migrated && record->Execute(kDueDates);
    }
    migrated = migrated && record->Execute(("PRAGMA user_version=" +
                                            std::to_string(kSchemaVersion)).c_str());
    if (!migrated || !record->Execute("COMMIT")) {
        // Fetched before the rollback, which would overwrite it.
        const int failed = sqlite3_errcode(database);
        record->Execute("ROLLBACK");
        return refuse(Describe(failed, file));
    }
    return ready();
}

// Tells success alone; a caller that wants the cause must ask sqlite3_errcode before it uses the
// connection again.
bool CLearnerRecord::Execute(const char* sql) const {
    return sqlite3_exec(m_database, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

WriteOutcome CLearnerRecord::SavePosition(std::string_view library, LibraryPosition position,
                                          std::int64_t now) {
    // The views are copied into strings because the change may run later, when their owners are
    // gone. `now` is likewise the time of the event, not that of the writing.
    return Write([this, library = std::string(library), position, now] {
        Statement save(m_database, &m_damageSeen,
                       "INSERT INTO library_position (library, position, item_count, updated) "
                       "VALUES (?1, ?2, ?3, ?4) ON CONFLICT (library) DO UPDATE SET "
                       "position = excluded.position, item_count = excluded.item_count, "
                       "updated = excluded.updated");
        return save.Bind(1, library)
            .Bind(2, std::int64_t{position.position})
            .Bind(3, std::int64_t{position.count})
            .Bind(4, now)
            .Change();
    });
}

std::optional<LibraryPosition> CLearnerRecord::Position(std::string_view library) const {
    Statement query(m_database, &m_damageSeen,
                    "SELECT position, item_count FROM library_position WHERE library = ?1");
    // A library without a row and a failed query look the same to the caller: no position.
    if (query.Bind(1, library).Step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return LibraryPosition{static_cast<std::uint32_t>(query.Integer(0)),
                           static_cast<std::uint32_t>(query.Integer(1))};
}

std::vector<CLearnerRecord::LibraryProgress> CLearnerRecord::Positions() const {
    std::vector<LibraryProgress> positions;
    Statement query(m_database, &m_damageSeen,
                    "SELECT library, position, item_count, updated FROM library_position "
                    "ORDER BY updated DESC, library");
    while (query.Step() == SQLITE_ROW) {
        positions.push_back({query.Bytes(0),
                             {static_cast<std::uint32_t>(query.Integer(1)),
                              static_cast<std::uint32_t>(query.Integer(2))},
                             query.Integer(3)});
    }
    return positions;
}

// None deletes the row. New does two things in one transaction: it writes the mark and flags the
// word's schedule, so that the word is offered today even when its due day lies ahead. Other marks
// leave the flag alone; it counts together with a New mark, as kMarkedSinceReview is asked for
// such words alone.
WriteOutcome CLearnerRecord::SetMark(const MarkedWord& word, std::int64_t now) {
    if (word.mark == WordMark::None) {
        return ClearMark(word.word);
    }
    if (word.mark != WordMark::New) {
        return Write([this, word, now] { return WriteMark(word, now); });
    }
    // Due at once, whatever the times of the mark and of the last review say: the clock may
    // have been set back in between.
    return Write([this, word, now] {
        // A held record fails here, before anything has been changed, and the change stays in the
        // queue.
        if (!Execute("BEGIN IMMEDIATE")) {
            return sqlite3_errcode(m_database);
        }
        int code = WriteMark(word, now);
        if (code == SQLITE_OK) {
            Statement flag(m_database, &m_damageSeen,
                           "UPDATE schedule SET marked_since_review = 1 WHERE word_key = ?1");
            BindKey(flag, 1, word.word);
            // A word that was never reviewed has no schedule row. Updating no row is a success,
            // and kMarkedSinceReview finds such a word due without the flag.
            code = flag.Change();
        }
        if (code == SQLITE_OK && !Execute("COMMIT")) {
            code = sqlite3_errcode(m_database);
        }
        // After some errors, a full disk among them, SQLite may have rolled back by itself;
        // autocommit is then on again and nothing is left to undo. A transaction left open would
        // make the next BEGIN fail.
        if (code != SQLITE_OK && sqlite3_get_autocommit(m_database) == 0) {
            Execute("ROLLBACK");
        }
        return code;
    });
}

// Opens no transaction, so that SetMark, UndoMark and SaveReview can call it within theirs. The
// time stored is `now`, not word.markedAt: UndoMark passes the old mark's time to restore it.
int CLearnerRecord::WriteMark(const MarkedWord& word, std::int64_t now) {
    Statement save(m_database, &m_damageSeen,
                   "INSERT INTO word_mark (word_key, word, phonetic, meaning, mark, marked_at) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (word_key) DO UPDATE SET "
                   "word = excluded.word, phonetic = excluded.phonetic, "
                   "meaning = excluded.meaning, mark = excluded.mark, "
                   "marked_at = excluded.marked_at");
    BindKey(save, 1, word.word);
    return save.Bind(2, word.word)
        .Bind(3, word.phonetic)
        .Bind(4, word.meaning)
        .Bind(5, static_cast<std::int64_t>(word.mark))
        .Bind(6, now)
        .Change();
}

// Takes the mark alone; the word's reviews and schedule stay. A word without a mark counts as
// success.
WriteOutcome CLearnerRecord::ClearMark(std::string_view word) {
    return Write([this, word = std::string(word)] {
        Statement remove(m_database, &m_damageSeen,
                         "DELETE FROM word_mark WHERE word_key = ?1");
        BindKey(remove, 1, word);
        return remove.Change();
    });
}

WriteOutcome CLearnerRecord::UndoMark(const MarkedWord& mine,
                                      const std::optional<MarkedWord>& before) {
    return Write([this, mine, before] {
        if (!Execute("BEGIN IMMEDIATE")) {
            return sqlite3_errcode(m_database);
        }
        int code = SQLITE_OK;
        Statement now(m_database, &m_damageSeen,
                      "SELECT mark, marked_at FROM word_mark WHERE word_key = ?1");
        BindKey(now, 1, mine.word);
        const int step = now.Step();
        if (step == SQLITE_ROW) {
            // Undone while the record still holds the very mark that was set, by value and time.
            // If another change has replaced it since, that later one stands and the undo does
            // nothing, successfully.
            if (now.Integer(0) == static_cast<std::int64_t>(mine.mark) &&
                now.Integer(1) == mine.markedAt) {
                if (before) {
                    // The earlier mark comes back with its own time, so it returns to its old
                    // place in the lists ordered by time.
                    code = WriteMark(*before, before->markedAt);
                } else {
                    Statement remove(m_database, &m_damageSeen,
                                     "DELETE FROM word_mark WHERE word_key = ?1");
                    BindKey(remove, 1, mine.word);
                    code = remove.Change();
                }
            }
        } else if (step != SQLITE_DONE) {
            code = step;
        }
        if (code == SQLITE_OK && !Execute("COMMIT")) {
            code = sqlite3_errcode(m_database);
        }
        if (code != SQLITE_OK && sqlite3_get_autocommit(m_database) == 0) {
            Execute("ROLLBACK");
        }
        return code;
    });
}

std::optional<MarkedWord> CLearnerRecord::Marked(std::string_view word) const {
    Statement query(m_database, &m_damageSeen,
                    "SELECT word, phonetic, meaning, mark, marked_at FROM word_mark "
                    "WHERE word_key = ?1");
    BindKey(query, 1, word);
    if (query.Step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return MarkedWord{query.Bytes(0), query.Bytes(1), query.Bytes(2),
                      static_cast<WordMark>(query.Integer(3)), query.Integer(4)};
}

WordMark CLearnerRecord::MarkOf(std::string_view word) const {
    const auto marked = Marked(word);
    // The absence of a row stands for None, as SetMark stores no row for it.
    return marked ? marked->mark : WordMark::None;
}

std::vector<MarkedWord> CLearnerRecord::WordsMarked(WordMark mark) const {
    std::vector<MarkedWord> words;
    // Grown once: growing a list of tens of thousands step by step costs more than the query.
    words.reserve(static_cast<std::size_t>(CountMarked(mark)));
    // Newest first; among marks of the same time the row made later comes first.
    Statement query(m_database, &m_damageSeen,
                    "SELECT word, phonetic, meaning, mark, marked_at FROM word_mark "
                    "WHERE mark = ?1 ORDER BY marked_at DESC, rowid DESC");
    query.Bind(1, static_cast<std::int64_t>(mark));
    while (query.Step() == SQLITE_ROW) {
        words.push_back({query.Bytes(0), query.Bytes(1), query.Bytes(2),
                         static_cast<WordMark>(query.Integer(3)), query.Integer(4)});
    }
    return words;
}

std::int64_t CLearnerRecord::CountMarked(WordMark mark) const {
    Statement query(m_database, &m_damageSeen,
                    "SELECT count(*) FROM word_mark WHERE mark = ?1");
    return query.Bind(1, static_cast<std::int64_t>(mark)).Step() == SQLITE_ROW ? query.Integer(0)
                                                                                : 0;
}

// Counts from `from` up to but not including `to`, so adjoining days share no mark. A word has one
// row with its latest mark, so one marked twice counts at the later time alone. The marks stand as
// numbers in the SQL here and in HeardByLibrary, so the values of WordMark must not change.
std::int64_t CLearnerRecord::CountMarkedBetween(std::int64_t from, std::int64_t to) const {
    Statement query(m_database, &m_damageSeen,
                    "SELECT count(*) FROM word_mark WHERE mark IN (1, 2) AND marked_at >= ?1 "
                    "AND marked_at < ?2");
    return query.Bind(1, from).Bind(2, to).Step() == SQLITE_ROW ? query.Integer(0) : 0;
}

// Goes by the marks as they are now: a word marked earlier but marked anew after `to` is not
// counted.
std::int64_t CLearnerRecord::CountMarkedBefore(WordMark mark, std::int64_t to) const {
    Statement query(m_database, &m_damageSeen,
                    "SELECT count(*) FROM word_mark WHERE mark = ?1 AND marked_at < ?2");
    return query.Bind(1, static_cast<std::int64_t>(mark)).Bind(2, to).Step() == SQLITE_ROW
               ? query.Integer(0)
               : 0;
}

std::vector<std::int64_t> CLearnerRecord::MarkTimesBetween(WordMark mark, std::int64_t from,
                                                           std::int64_t to) const {
    std::vector<std::int64_t> times;
    Statement query(m_database, &m_damageSeen,
                    "SELECT marked_at FROM word_mark WHERE mark = ?1 AND marked_at >= ?2 "
                    "AND marked_at < ?3 ORDER BY marked_at");
    query.Bind(1, static_cast<std::int64_t>(mark)).Bind(2, from).Bind(3, to);
    while (query.Step() == SQLITE_ROW) {
        times.push_back(query.Integer(0));
    }
    return times;
}

// The keys come back in the form WordKey gave them, which is the form CKnownWords::Assign stores
// and compares.
std::vector<std::string> CLearnerRecord::KnownWordKeys() const {
    std::vector<std::string> keys;
    Statement query(m_database, &m_damageSeen,
                    "SELECT word_key FROM word_mark WHERE mark = ?1");
    query.Bind(1, static_cast<std::int64_t>(WordMark::Known));
    while (query.Step() == SQLITE_ROW) {
        keys.push_back(query.Bytes(0));
    }
    return keys;
}

WriteOutcome CLearnerRecord::RecordHeard(std::string_view word, std::string_view library,
                                         std::int64_t at, std::int64_t listenedMs) {
    return Write([this, word = std::string(word), library = std::string(library), at,
                  listenedMs] {
        // A row for each hearing, with no conflict clause: a word heard three times has three
        // rows, which HeardBetween adds up and HeardByLibrary folds into one.
        Statement save(m_database, &m_damageSeen,
                       "INSERT INTO heard (word_key, library, at, listened_ms) "
                       "VALUES (?1, ?2, ?3, ?4)");
        BindKey(save, 1, word);
        return save.Bind(2, library).Bind(3, at).Bind(4, listenedMs).Change();
    });
}

CLearnerRecord::Listening CLearnerRecord::HeardBetween(std::int64_t from, std::int64_t to) const {
    // The sum over no rows is NULL, and coalesce makes it 0; the count is 0 by itself.
    Statement query(m_database, &m_damageSeen,
                    "SELECT count(*), coalesce(sum(listened_ms), 0) FROM heard "
                    "WHERE at >= ?1 AND at < ?2");
    if (query.Bind(1, from).Bind(2, to).Step() != SQLITE_ROW) {
        return {};
    }
    return {query.Integer(0), query.Integer(1)};
}

std::int64_t CLearnerRecord::CountReviewsOf(std::string_view word) const {
    Statement query(m_database, "SELECT count(*) FROM review WHERE word_key = ?1");
    BindKey(query, 1, word);
    return query.Step() == SQLITE_ROW ? query.Integer(0) : 0;
}

}  // namespace verbamatic

namespace verbamatic {

std::optional<std::int64_t> CLearnerRecord::LastHeardBefore(std::int64_t time) const {
    Statement query(m_database, &m_damageSeen, "SELECT max(at) FROM heard WHERE at < ?1");
    // max() over no rows still gives a row, holding NULL, so the step alone does not tell whether
    // anything was heard before.
    if (query.Bind(1, time).Step() != SQLITE_ROW || query.IsNull(0)) {
        return std::nullopt;
    }
    return query.Integer(0);
}

}  // namespace verbamatic

namespace verbamatic {

namespace {

// A word marked new since its last review (or never reviewed) is due at once, unless its
// schedule has it due already (?3: today's date), so that it is not counted twice.
constexpr const char* kMarkedSinceReview =
    "NOT EXISTS (SELECT 1 FROM schedule AS s WHERE s.word_key = m.word_key AND "
    "(s.marked_since_review = 0 OR s.due_day <= ?3))";

// Expects the columns in the order word, phonetic, meaning, stability, difficulty, last_review,
// due_day, marked_since_review. A NULL stability means a word offered for its New mark: it gets no
// state, even if it has been reviewed before.
ScheduledWord ReadScheduled(const Statement& row) {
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

// Keeps the review, the word's new place in the schedule and, for Again, a New mark in one
// transaction, so that the history and the schedule cannot drift apart. Being reviewed clears
// marked_since_review, which ends the claim of an earlier New mark to be due at once.
WriteOutcome CLearnerRecord::SaveReview(const ReviewEntry& review) {
    return Write([this, review] {
        if (!Execute("BEGIN IMMEDIATE")) {
            return sqlite3_errcode(m_database);
        }
        Statement keep(m_database, &m_damageSeen,
                       "INSERT INTO review (word_key, at, grade, stability_before, "
                       "difficulty_before, stability, difficulty, interval_days) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        BindKey(keep, 1, review.word);
        keep.Bind(2, review.at).Bind(3, static_cast<std::int64_t>(review.grade));
        // A first review has no state before it; the two columns then hold NULL, not 0.
        if (review.before) {
            keep.Bind(4, review.before->stability).Bind(5, review.before->difficulty);
        } else {
            keep.BindNull(4).BindNull(5);
        }
        keep.Bind(6, review.after.stability)
            .Bind(7, review.after.difficulty)
            .Bind(8, std::int64_t{review.intervalDays});
        Statement place(m_database, &m_damageSeen,
                        "INSERT INTO schedule (word_key, word, phonetic, meaning, stability, "
                        "difficulty, last_review, due_day, marked_since_review) "
                        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 0) ON CONFLICT (word_key) DO UPDATE "
                        "SET word = excluded.word, "
                        "phonetic = excluded.phonetic, meaning = excluded.meaning, "
                        "stability = excluded.stability, difficulty = excluded.difficulty, "
                        "last_review = excluded.last_review, due_day = excluded.due_day, "
                        "marked_since_review = 0");
        BindKey(place, 1, review.word);
        place.Bind(2, review.word)
            .Bind(3, review.phonetic)
            .Bind(4, review.meaning)
            .Bind(5, review.after.stability)
            .Bind(6, review.after.difficulty)
            .Bind(7, review.at)
            .Bind(8, review.dueDayNumber);
        int code = keep.Change();
        code = code == SQLITE_OK ? place.Change() : code;
        if (code == SQLITE_OK && review.grade == Grade::Again) {
            // Through WriteMark and not SetMark: the flag stays 0, so the word waits for the due
            // day just stored and is not due again at once. The 0 given as its time is not used;
            // review.at is stored.
            code = WriteMark({review.word, review.phonetic, review.meaning, WordMark::New, 0},
                             review.at);
        }
        if (code == SQLITE_OK && !Execute("COMMIT")) {
            code = sqlite3_errcode(m_database);
        }
        if (code != SQLITE_OK && sqlite3_get_autocommit(m_database) == 0) {
            Execute("ROLLBACK");
        }
        return code;
    });
}

std::optional<ScheduledWord> CLearnerRecord::Scheduled(std::string_view word) const {
    Statement query(m_database, &m_damageSeen,
                    "SELECT word, phonetic, meaning, stability, difficulty, last_review, due_day, "
                    "marked_since_review FROM schedule WHERE word_key = ?1");
    BindKey(query, 1, word);
    if (query.Step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return ReadScheduled(query);
}

std::vector<ScheduledWord> CLearnerRecord::DueWords(std::int64_t today,
                                                    std::size_t limit) const {
    std::vector<ScheduledWord> words;
    // LIMIT takes a signed number: a larger size_t would turn negative in the cast.
    const auto cap = static_cast<std::int64_t>(std::min<std::size_t>(limit, INT64_MAX));
    Statement due(m_database, &m_damageSeen,
                  "SELECT word, phonetic, meaning, stability, difficulty, last_review, due_day, "
                  "marked_since_review "
                  "FROM schedule WHERE due_day <= ?1 ORDER BY due_day, last_review LIMIT ?2");
    due.Bind(1, today).Bind(2, cap);
    while (due.Step() == SQLITE_ROW) {
        words.push_back(ReadScheduled(due));
    }
    // The scheduled words go first and may fill the list; words marked new take what is left. With
    // a limit of 20 and 15 scheduled words, the second query may return 5.
    if (words.size() >= limit) {
        return words;
    }
    Statement fresh(m_database, &m_damageSeen,
                    "SELECT word, phonetic, meaning, NULL, NULL, NULL, NULL, NULL FROM word_mark AS m "
                    "WHERE mark = ?1 AND " + std::string(kMarkedSinceReview) +
                        " ORDER BY marked_at DESC, rowid DESC LIMIT ?2");
    fresh.Bind(1, static_cast<std::int64_t>(WordMark::New))
        .Bind(2, cap - static_cast<std::int64_t>(words.size()))
        .Bind(3, today);
    while (fresh.Step() == SQLITE_ROW) {
        words.push_back(ReadScheduled(fresh));
    }
    return words;
}

// Counts what DueWords would list without a limit. The two counts can be added because
// kMarkedSinceReview leaves out the words whose due day has come.
std::int64_t CLearnerRecord::CountDue(std::int64_t today) const {
    Statement scheduled(m_database, &m_damageSeen,
                        "SELECT count(*) FROM schedule WHERE due_day <= ?1");
    Statement fresh(m_database, &m_damageSeen,
                    "SELECT count(*) FROM word_mark AS m WHERE mark = ?1 AND " +
                        std::string(kMarkedSinceReview));
    const std::int64_t due =
        scheduled.Bind(1, today).Step() == SQLITE_ROW ? scheduled.Integer(0) : 0;
    // The shared condition calls today ?3, so it is bound at 3 although this statement has no ?2.
    fresh.Bind(1, static_cast<std::int64_t>(WordMark::New)).Bind(3, today);
    return due + (fresh.Step() == SQLITE_ROW ? fresh.Integer(0) : 0);
}

// Takes day numbers, not times, `toDay` excluded. It reads the schedule alone, so words due for
// their New mark are not in it.
std::int64_t CLearnerRecord::CountDueBetween(std::int64_t fromDay, std::int64_t toDay) const {
    Statement query(m_database, &m_damageSeen,
                    "SELECT count(*) FROM schedule WHERE due_day >= ?1 AND due_day < ?2");
    return query.Bind(1, fromDay).Bind(2, toDay).Step() == SQLITE_ROW ? query.Integer(0) : 0;
}

std::int64_t CLearnerRecord::CountReviewsBetween(std::int64_t from, std::int64_t to) const {
    Statement query(m_database, &m_damageSeen,
                    "SELECT count(*) FROM review WHERE at >= ?1 AND at < ?2");
    return query.Bind(1, from).Bind(2, to).Step() == SQLITE_ROW ? query.Integer(0) : 0;
}

}  // namespace verbamatic

namespace verbamatic {

namespace {

std::optional<std::int64_t> OptionalInteger(Statement& query) {
    // No row, a failed query and NULL all give no value.
    if (query.Step() != SQLITE_ROW || query.IsNull(0)) {
        return std::nullopt;
    }
    return query.Integer(0);
}

}  // namespace

std::optional<std::int64_t> CLearnerRecord::FirstHeardFrom(std::int64_t time) const {
    Statement query(m_database, &m_damageSeen,
                    "SELECT at FROM heard WHERE at >= ?1 ORDER BY at LIMIT 1");
    // `time` itself is included, where LastHeardBefore leaves it out. The index on `at` gives the
    // order, so the first entry found is the answer and the rest is not read.
    query.Bind(1, time);
    return OptionalInteger(query);
}

std::optional<std::int64_t> CLearnerRecord::FirstReviewFrom(std::int64_t time) const {
    Statement query(m_database, &m_damageSeen,
                    "SELECT at FROM review WHERE at >= ?1 ORDER BY at LIMIT 1");
    query.Bind(1, time);
    return OptionalInteger(query);
}

std::int64_t CLearnerRecord::CountWordsReviewedBetween(std::int64_t from, std::int64_t to) const {
    // A word reviewed three times in the span counts once, where CountReviewsBetween counts 3.
    Statement query(m_database, &m_damageSeen,
                    "SELECT count(DISTINCT word_key) FROM review WHERE at >= ?1 AND at < ?2");
    return query.Bind(1, from).Bind(2, to).Step() == SQLITE_ROW ? query.Integer(0) : 0;
}

std::vector<ScheduledWord> CLearnerRecord::DueWordsMostUrgent(std::int64_t today,
                                                              std::int64_t now,
                                                              std::size_t limit) const {
    std::vector<ScheduledWord> words;
    const auto cap = static_cast<std::int64_t>(std::min<std::size_t>(limit, INT64_MAX));
    // Recall falls as the time since the last review grows against the word's stability, the
    // same way for every word: ordering by that ratio orders by retrievability, lowest first.
    Statement due(m_database, &m_damageSeen,
                  "SELECT word, phonetic, meaning, stability, difficulty, last_review, due_day, "
                  "marked_since_review "
                  "FROM schedule WHERE due_day <= ?1 "
                  "ORDER BY due_day, (?3 - last_review) / max(stability, 0.001) DESC, word_key "
                  "LIMIT ?2");
    // Within one due day, 600 since the review at stability 2 gives 300, and 900 at stability 6
    // gives 150: the first word goes ahead although its review is more recent. The lower bound of
    // 0.001 keeps a stability of 0 from making the ratio NULL, and the key settles ties, so the
    // order is the same each time.
    due.Bind(1, today).Bind(2, cap).Bind(3, now);
    while (due.Step() == SQLITE_ROW) {
        words.push_back(ReadScheduled(due));
    }
    if (words.size() >= limit) {
        return words;
    }
    // Here the scheduled words did not fill the limit, so DueWords lists all of them again,
    // followed by words marked new up to the same limit. Those without a state are the ones still
    // lacking, and they follow in DueWords' order.
    for (ScheduledWord& fresh : DueWords(today, limit)) {
        if (!fresh.state && words.size() < limit) {
            words.push_back(std::move(fresh));
        }
    }
    return words;
}

std::vector<CLearnerRecord::LibraryHeard> CLearnerRecord::HeardByLibrary() const {
    std::vector<LibraryHeard> libraries;
    // The inner query leaves one row for each word of a library, however often it was heard. The
    // left join keeps words without mark 1 with a NULL key, which count(m.word_key) passes over: 3
    // words heard, one of them with that mark, give 3 and 1.
    Statement query(m_database, &m_damageSeen,
                    "SELECT h.library, count(*), count(m.word_key) FROM "
                    "(SELECT DISTINCT library, word_key FROM heard) AS h "
                    "LEFT JOIN word_mark AS m ON m.word_key = h.word_key AND m.mark = 1 "
                    "GROUP BY h.library");
    while (query.Step() == SQLITE_ROW) {
        libraries.push_back({query.Bytes(0), query.Integer(1), query.Integer(2)});
    }
    return libraries;
}

void CLearnerRecord::Interrupt() const {
    // May be called from another thread while a query runs, as long as the record exists. The
    // interrupted step returns an error, so a reading method ends its loop early and returns what
    // it had read by then.
    sqlite3_interrupt(m_database);
}

}  // namespace verbamatic
