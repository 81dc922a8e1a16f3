#include "RecordFile.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <utility>

#include "DesktopHome.h"
#include "RecordSchema.h"
#include "RecordStatement.h"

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
// After a full disk, the room the record wants before it is said to write again: the log may
// grow to its limit twice over, so that the next change does not fill the disk at once.
constexpr std::uint64_t kRoomAfterFull = 2 * 262144;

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

// The room left on the disk that holds `file` (or would hold it: the nearest folder there is);
// as much as can be wished for when that cannot be told.
std::uint64_t RoomFor(const std::filesystem::path& file) {
    std::error_code noFolder;
    std::filesystem::path folder = file.parent_path();
    while (!folder.empty() && !std::filesystem::exists(folder, noFolder) &&
           folder != folder.parent_path()) {
        folder = folder.parent_path();
    }
    struct statvfs disk {};
    if (::statvfs(folder.empty() ? "." : folder.c_str(), &disk) != 0) {
        return UINT64_MAX;
    }
    return static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize;
}

CRecordFile::Refusal RefusalOf(int code) {
    switch (code & 0xff) {
        case SQLITE_NOTADB:
            return CRecordFile::Refusal::NotOurs;
        case SQLITE_CORRUPT:
            return CRecordFile::Refusal::Damaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return CRecordFile::Refusal::Held;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
        case SQLITE_AUTH:
            return CRecordFile::Refusal::NoAccess;
        default:
            return CRecordFile::Refusal::Other;
    }
}

// Whether a change failed for want of room: SQLite's own verdict, or an I/O error (growing the
// shared-memory file, say) whose cause was a full disk, as far as it can still be told.
bool IsFull(sqlite3* database, int code, const std::filesystem::path& file) {
    if (code == SQLITE_FULL) {
        return true;
    }
    if (code != SQLITE_IOERR) {
        return false;
    }
    const int error = database != nullptr ? sqlite3_system_errno(database) : 0;
    if (error == ENOSPC || error == EDQUOT) {
        return true;
    }
    return RoomFor(file) < 64 * 1024;
}

// Whether the record is to stay as it is: the learner (or the system) took its write permission
// away. Root may write anything, but a file without write bits is meant to stay as it is all
// the same.
bool IsReadOnlyFile(const std::filesystem::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
        return false;
    }
    return ::access(file.c_str(), W_OK) != 0 || (status.st_mode & 0222) == 0;
}

// A record given back its write permission may still have beside it the log or the index that
// a read-only start of an earlier version left as read-only as the record was then: SQLite
// would open them for reading only and every write would fail. They take the record's
// permission again; a change of mode leaves whoever has them open as they were.
void GiveSideFilesBack(const std::filesystem::path& file) {
    struct stat record {};
    if (::stat(file.c_str(), &record) != 0 || (record.st_mode & S_IWUSR) == 0) {
        return;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string side = file.string() + suffix;
        struct stat status {};
        if (::lstat(side.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            (status.st_mode & S_IWUSR) == 0) {
            ::chmod(side.c_str(), record.st_mode & 0777);
        }
    }
}

// The file as an SQLite URI: every byte but the plainest escaped.
std::string UriOf(const std::filesystem::path& file) {
    std::string uri = "file:";
    for (const char c : file.string()) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '/' || c == '.' || c == '-' || c == '_') {
            uri += c;
        } else {
            constexpr const char* kHex = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 15];
        }
    }
    return uri;
}

}  // namespace

CRecordFile::Trouble CRecordFile::Passing(sqlite3* database, int code,
                                          const std::filesystem::path& file) {
    code &= 0xff;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
        return Trouble::Held;
    }
    // A folder or file that could not be made for want of room is a full disk all the same.
    if (IsFull(database, code, file) || (code == SQLITE_CANTOPEN && RoomFor(file) < 64 * 1024)) {
        return Trouble::Full;
    }
    return Trouble::None;
}

CRecordFile::CRecordFile(sqlite3* database, std::filesystem::path file)
    : m_database(database), m_file(std::move(file)) {}

CRecordFile::~CRecordFile() {
    WriteHeld();
    {
        std::lock_guard lock(m_checkMutex);
        m_closing = true;
        if (m_checkDatabase != nullptr) {
            sqlite3_interrupt(m_checkDatabase);
        }
    }
    WaitForCheck();
    sqlite3_close_v2(m_database);
}

void CRecordFile::WriteHeld() {
    // Changes held for the check are the learner's all the same: the check is let answer, and
    // they go in if the record is whole.
    if (!m_pending.empty() && Checking()) {
        WaitForCheck();
        WritePending();
    }
}

void CRecordFile::StartCheck() {
    // A connection of its own: SQLite shares the file's locks between the connections of one
    // process, so that this one closing drops none of the window's.
    m_check = std::thread([this] {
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
                CRecordStatement check(database, "PRAGMA quick_check(1)");
                const int code = check.Ok() ? check.Step() : sqlite3_errcode(database);
                const int primary = code & 0xff;
                if (code == SQLITE_ROW) {
                    if (check.Bytes(0) != "ok") {
                        verdict = Check::Damaged;
                    }
                } else if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
                    verdict = Check::Damaged;
                }
                std::lock_guard lock(m_checkMutex);
                m_checkDatabase = nullptr;
            }
        }
        sqlite3_close(database);
        m_verdict = verdict;
    });
}

void CRecordFile::WaitForCheck() {
    if (m_check.joinable()) {
        m_check.join();
    }
}

std::string CRecordFile::TakeNews() {
    MayWrite();  // the check's verdict once it is in, and damage any statement found
    return std::exchange(m_news, {});
}

bool CRecordFile::MayWrite() {
    if ((m_damageSeen || m_verdict.load() == Check::Damaged) && m_trouble != Trouble::ReadOnly) {
        Tell(Trouble::Damaged);
    }
    return m_trouble != Trouble::Damaged && m_trouble != Trouble::ReadOnly &&
           m_trouble != Trouble::Unusable;
}

void CRecordFile::Tell(Trouble trouble, int code) {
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
        case Trouble::Unusable:
            break;  // the opening's own words, set where it was found
    }
    m_trouble = trouble;
}

bool CRecordFile::Checking() const {
    return m_check.joinable() && m_verdict.load() == Check::Running;
}

WriteOutcome CRecordFile::Write(std::function<int()> change) {
    if (!MayWrite()) {
        return WriteOutcome::Refused;
    }
    m_pending.push_back(std::move(change));
    WritePending();
    if (!MayWrite()) {
        return WriteOutcome::Refused;
    }
    return m_pending.empty() ? WriteOutcome::Written : WriteOutcome::Kept;
}

bool CRecordFile::WritePending() {
    if (!Connect()) {
        return m_pending.empty();
    }
    bool roomMade = false;
    // Until the check has answered, a change could go into pages it will find damaged.
    while (!m_pending.empty() && !Checking() && MayWrite()) {
        const int code = m_pending.front()();
        if (code == SQLITE_OK) {
            m_pending.pop_front();
            continue;
        }
        // The log may hold the room: written into the record and cut back, it frees it, and the
        // change is tried once more.
        if (IsFull(m_database, code, m_file) && !roomMade) {
            roomMade = Settle() == SQLITE_OK;
            if (roomMade) {
                continue;
            }
        }
        Hindered(code);
        return false;
    }
    if (m_pending.empty() && MayWrite() && m_trouble != Trouble::None) {
        // Written is not yet kept: a change that went into the log alone is lost to the next one
        // that finds the disk full again. Back to normal once the record itself holds them all,
        // with room to spare after a full disk.
        // A reader in the way of the log's last pages (the progress window's, say) is no news:
        // the checkpoint is tried again with the next change or the keeper's next turn.
        const int code = Settle();
        if (code == SQLITE_OK) {
            if (m_trouble != Trouble::Full || RoomFor(m_file) >= kRoomAfterFull) {
                Tell(Trouble::None);
            }
        } else if (code != SQLITE_BUSY && code != SQLITE_LOCKED) {
            Hindered(code);
        }
    }
    return m_pending.empty();
}

int CRecordFile::Settle() {
    int logged = 0;
    int copied = 0;
    const int code = sqlite3_wal_checkpoint_v2(m_database, nullptr, SQLITE_CHECKPOINT_TRUNCATE,
                                               &logged, &copied);
    // Another program reading the record keeps its log from being cut back; what matters is that
    // every page reached the record.
    return code == SQLITE_BUSY && logged >= 0 && logged == copied ? SQLITE_OK : code;
}

void CRecordFile::Hindered(int code) {
    if (IsFull(m_database, code, m_file)) {
        Tell(Trouble::Full);
    } else if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
        Tell(Trouble::Held);
    } else if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) {
        Tell(Trouble::Damaged);
    } else {
        Tell(Trouble::Failed, code);
    }
}

std::filesystem::path CRecordFile::DefaultFile() {
    return DesktopHomeFolder() / "record.sqlite";
}

std::unique_ptr<CRecordFile> CRecordFile::Open(const std::filesystem::path& file,
                                               std::string* problem) {
    auto record = OpenFile(file, problem, false, kBusyTimeoutMs);
    if (record && record->m_database != nullptr && record->m_trouble == Trouble::None &&
        record->m_verdict.load() != Check::Whole) {
        record->StartCheck();
    }
    return record;
}

std::unique_ptr<CRecordFile> CRecordFile::OpenForReading(const std::filesystem::path& file,
                                                         std::string* problem, Refusal* refusal) {
    return OpenFile(file, problem, true, kBusyTimeoutMs, refusal);
}

bool CRecordFile::Connect() {
    if (m_database != nullptr) {
        return true;
    }
    if (m_trouble == Trouble::Unusable) {
        return false;
    }
    // Tried from the window's thread: a record still held is given up on at once.
    std::string problem;
    std::unique_ptr<CRecordFile> opened = OpenFile(m_file, &problem, false, kChangeBusyTimeoutMs);
    if (!opened) {
        // No record to write after all (another program's database took its place, say): what
        // was kept goes with the session, and the learner is asked about it at the end.
        m_news = problem;
        m_trouble = Trouble::Unusable;
        return false;
    }
    if (opened->m_database == nullptr) {
        Tell(opened->m_trouble);
        return false;
    }
    m_database = std::exchange(opened->m_database, nullptr);
    if (opened->m_trouble == Trouble::ReadOnly) {
        Tell(Trouble::ReadOnly);
    } else if (opened->m_verdict.load() == Check::Whole) {
        m_verdict = Check::Whole;  // made just now
    } else {
        StartCheck();
    }
    return true;
}

std::unique_ptr<CRecordFile> CRecordFile::OpenFile(const std::filesystem::path& file,
                                                   std::string* problem, bool reader,
                                                   int busyTimeoutMs, Refusal* refusal) {
    using Recognised = CRecordSchema::Recognised;
    if (refusal != nullptr) {
        *refusal = Refusal::None;
    }
    const auto refuse = [&](std::string why) -> std::unique_ptr<CRecordFile> {
        if (problem != nullptr) {
            *problem = std::move(why);
        }
        return nullptr;
    };
    const auto refuseAs = [&](Refusal kind, std::string why) {
        if (refusal != nullptr) {
            *refusal = kind;
        }
        return refuse(std::move(why));
    };
    const std::string where = file.string();
    std::error_code error;
    if (!reader && file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), error);
    }
    if (std::filesystem::is_directory(file, error)) {
        return refuseAs(Refusal::Folder,
                        "学习记录 " + where + " 是一个文件夹, 本次不记录学习进度.");
    }
    const bool exists = std::filesystem::exists(file, error);
    if (reader && !exists) {
        return refuse("");  // nothing learnt yet: nothing to read, and nothing is made
    }
    const bool unwritable = exists && IsReadOnlyFile(file);
    bool readOnly = reader || unwritable;
    std::string name = file.string();
    int flags = SQLITE_OPEN_NOMUTEX;
    const char* vfs = nullptr;
    // Whether the log is to be read into the connection's own memory instead of the shared
    // index beside the record.
    bool privateIndex = false;
    if (!readOnly) {
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        if (exists) {
            GiveSideFilesBack(file);
        }
    } else if (std::error_code noLog;
               unwritable && (!std::filesystem::exists(where + "-wal", noLog) ||
                              std::filesystem::file_size(where + "-wal", noLog) == 0)) {
        // Read as it lies, with no side files: SQLite would leave them read-only beside it, and
        // they would keep the record unwritable once the learner gives it back its permission.
        flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        name = UriOf(file) + "?immutable=1";
    } else if (unwritable && !std::filesystem::exists(where + "-shm", noLog)) {
        // A log left behind, and no index beside it, so no connection has the record open: read
        // the log into memory of our own, as SQLite does for a connection that holds the file
        // for itself (which a file opened for reading may not take), rather than have SQLite
        // make an index file that would be as read-only as the record and refuse every write
        // once the permission is back. Nobody is to write a file without write permission, so
        // going without locks misses nothing.
        flags |= SQLITE_OPEN_READONLY;
        vfs = "unix-none";
        privateIndex = true;
    } else {
        flags |= SQLITE_OPEN_READONLY;
    }
    sqlite3* database = nullptr;
    int code = sqlite3_open_v2(name.c_str(), &database, flags, vfs);
    std::unique_ptr<CRecordFile> record(new CRecordFile(database, file));
    if (code == SQLITE_OK && privateIndex) {
        // Before the first read; and closing leaves the log to the trainer that may write.
        sqlite3_db_config(database, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        code = sqlite3_exec(database, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
    }
    // What cannot be had at the moment (another program holds the record, or there is no room
    // to make it) is waited for: the record is handed out without its file, the session's
    // changes wait in its queue, and the file is taken up as soon as it can be (Connect).
    const auto later = [&](int failed) -> std::unique_ptr<CRecordFile> {
        const Trouble passing = reader ? Trouble::None : Passing(database, failed, file);
        if (passing == Trouble::None) {
            return refuseAs(RefusalOf(failed), Describe(failed, file));
        }
        if (database != nullptr && sqlite3_get_autocommit(database) == 0) {
            record->Execute("ROLLBACK");
        }
        sqlite3_close_v2(std::exchange(record->m_database, nullptr));
        record->Tell(passing);
        return std::move(record);
    };
    if (code != SQLITE_OK) {
        return later(code);
    }
    sqlite3_busy_timeout(database, busyTimeoutMs);
    sqlite3_extended_result_codes(database, 0);
    CRecordSchema::AddFunctions(database);
    // Read before anything is written: a file that is not this program's record, or a newer
    // schema, stays exactly as it is.
    const Recognised found = CRecordSchema::Recognise(database);
    switch (found.kind) {
        case Recognised::Unreadable:
            return later(found.code);
        case Recognised::Foreign:
            return refuseAs(Refusal::NotOurs,
                            "学习记录 " + where +
                                " 不是 Verbamatic 的学习记录 (是另一个程序的数据库), "
                                "本次不记录学习进度 (文件保持不变).");
        case Recognised::Newer:
            return refuseAs(Refusal::Newer,
                            "学习记录 " + where +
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
        CRecordSchema::ReadAsCurrent(database, found.version);
        return record;
    }
    readOnly = readOnly || sqlite3_db_readonly(database, "main") == 1;
    if (readOnly) {
        if (found.kind == Recognised::Empty || found.version < CRecordSchema::kVersion) {
            return refuse("学习记录 " + where + " 是只读的, 本次不记录学习进度.");
        }
        record->Tell(Trouble::ReadOnly);
        return record;
    }
    const int version = found.kind == Recognised::Empty ? 0 : found.version;
    if (version != CRecordSchema::kVersion || !found.marked) {
        // In the journal mode the file came with: a step that fails is rolled back and leaves
        // the file as it was, byte for byte.
        // Held elsewhere, or no room to make it: waited for (later); any other failure refuses.
        if (!record->Execute("BEGIN IMMEDIATE")) {
            return later(sqlite3_errcode(database));
        }
        // The mark first, then each version's step, in order, from the one the record has.
        if (!CRecordSchema::Upgrade(database, version) || !record->Execute("COMMIT")) {
            const int failed = sqlite3_errcode(database);
            record->Execute("ROLLBACK");
            return later(failed);
        }
    }
    {
        CRecordStatement wal(database, "PRAGMA journal_mode=WAL");
        if (!wal.Ok() || wal.Step() != SQLITE_ROW) {
            return later(sqlite3_errcode(database));
        }
    }
    if (!record->Execute("PRAGMA synchronous=NORMAL")) {
        return later(sqlite3_errcode(database));
    }
    // From here on a held record keeps changes back instead of holding up the window.
    record->Execute(kSmallLog);
    sqlite3_busy_timeout(database, kChangeBusyTimeoutMs);
    if (found.kind == Recognised::Empty) {
        record->m_verdict = Check::Whole;  // made just now: no page of it to doubt
    }
    return record;
}

bool CRecordFile::Execute(const char* sql) const {
    return m_database != nullptr &&
           sqlite3_exec(m_database, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

int CRecordFile::InTransaction(const std::function<int()>& steps) {
    if (!Execute("BEGIN IMMEDIATE")) {
        return sqlite3_errcode(m_database);
    }
    int code = steps();
    if (code == SQLITE_OK && !Execute("COMMIT")) {
        code = sqlite3_errcode(m_database);
    }
    if (code != SQLITE_OK && sqlite3_get_autocommit(m_database) == 0) {
        Execute("ROLLBACK");
    }
    return code;
}

void CRecordFile::Interrupt() const {
    if (m_database != nullptr) {
        sqlite3_interrupt(m_database);
    }
}

}  // namespace verbamatic
