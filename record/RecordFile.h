#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "WriteOutcome.h"

struct sqlite3;

namespace verbamatic {

// The learner's record as a file: one SQLite database, whatever folder the trainer was started
// in. Its life is here: opening it, knowing it for ours, upgrading it, the check of its pages
// and the changes kept back while it cannot take them; the rooms of the record (one per table)
// keep their statements and go through this for every write.
//
// Every change is one transaction, so a process killed at any moment leaves a record that
// opens. A record that cannot be used (a folder in its place, a file that is no database, a
// newer program's schema) is never written: Open says why, and the trainer runs without one. One
// that cannot be had for a while (another process holding it, no room to make it) is waited for,
// with the session's changes kept in the same queue as any others. Whether every page is whole is
// judged by SQLite alone, on a thread of its own, so that a long-kept record never delays the
// window; a record found damaged is written no more.
class CRecordFile {
public:
    // Opens the record at `file`, creating it (and its folder) when there is none. Null, with the
    // reason in the program's words in `problem`, when it cannot be used. Held by another
    // process, or on a disk with no room to make it, it comes without its file (Opened() is
    // false, reads find nothing), says so in its news, and opens with the first WritePending
    // that finds it free. A file that is not
    // this program's record (another program's database) is refused untouched. A record without
    // write permission is opened to be read, with no side files, and writes nothing (said once).
    static std::unique_ptr<CRecordFile> Open(const std::filesystem::path& file,
                                             std::string* problem = nullptr);
    // Why a record could not be used, for the tools that say it in their own words.
    enum class Refusal { None, Folder, NotOurs, Newer, Held, Damaged, NoAccess, Other };
    // For the tools that only read it: never creates, migrates or writes anything. Null with an
    // empty `problem` (and Refusal::None) when there is no record yet.
    static std::unique_ptr<CRecordFile> OpenForReading(const std::filesystem::path& file,
                                                       std::string* problem = nullptr,
                                                       Refusal* refusal = nullptr);
    ~CRecordFile();
    CRecordFile(const CRecordFile&) = delete;
    CRecordFile& operator=(const CRecordFile&) = delete;

    // The record's own folder: $XDG_DATA_HOME/Verbamatic/record.sqlite (~/.local/share/...).
    static std::filesystem::path DefaultFile();
    const std::filesystem::path& File() const { return m_file; }
    // Whether the file itself is open; reads find nothing until it is.
    bool Opened() const { return m_database != nullptr; }

    // The check of every page started by Open (a record made by Open has none to check).
    enum class Check { Running, Whole, Damaged };
    Check Checked() const { return m_verdict.load(); }
    // Whether the check is under way (changes are held back meanwhile).
    bool Checking() const;
    void WaitForCheck();

    // What the learner is to be told about the record since it was last asked, in the program's
    // words; empty when there is nothing new. Each state of the record is told once.
    std::string TakeNews();
    // Changes kept back, waiting for the record to take them: also every change made while the
    // check is under way, until it has answered (and for good if it finds damage).
    bool HasPending() const { return !m_pending.empty(); }
    std::size_t PendingCount() const { return m_pending.size(); }
    // Whether WritePending has more to do: changes kept back, or the record not yet back to
    // normal after a full disk or another program's hold (its log not yet in the file itself).
    bool Owing() const {
        return !m_pending.empty() || m_trouble == Trouble::Full || m_trouble == Trouble::Held ||
               m_trouble == Trouble::Failed;
    }
    // Writes what was kept back, in order; true when nothing is left. The record is said to
    // write again only once the file itself holds every change, not its log alone.
    bool WritePending();
    // At close: what waits for the check's answer is written once it comes, if the record is
    // whole. The changes' owners call it while the tables they write through are still there.
    void WriteHeld();

    // A change, as one SQLite result code, goes in behind those kept back. It is written whole
    // or not at all; one that the record cannot take at the moment (a full disk, another
    // program holding the record, the check of its pages not answered yet) is kept, in order,
    // and written with the next change or by WritePending; the learner is told once what holds
    // it back. The change may run later, so
    // it owns what it writes.
    WriteOutcome Write(std::function<int()> change);
    // Runs `steps` in one transaction, for a change of more than one statement: committed when
    // they give SQLITE_OK, else rolled back. The result code of the whole.
    int InTransaction(const std::function<int()>& steps);

    // Cuts the query under way short (it then fails); safe from any thread while the record is
    // open.
    void Interrupt() const;

    // For the rooms' statements: the connection, and a statement's word that SQLite found the
    // file damaged (reads included), after which nothing more is written.
    sqlite3* Database() const { return m_database; }
    void NoteDamage() const { m_damageSeen = true; }

private:
    CRecordFile(sqlite3* database, std::filesystem::path file);
    static std::unique_ptr<CRecordFile> OpenFile(const std::filesystem::path& file,
                                                 std::string* problem, bool reader,
                                                 int busyTimeoutMs, Refusal* refusal = nullptr);
    // The file taken up, when the record was handed out without it; true when it is open.
    bool Connect();
    bool Execute(const char* sql) const;
    void StartCheck();
    // False, and the learner told once, when the record is not to be written.
    bool MayWrite();
    // What keeps changes from the record, each told once when it starts. Unusable: a record
    // that was waited for turned out not to be one this program may write.
    enum class Trouble { None, Full, Held, Failed, Damaged, ReadOnly, Unusable };
    // What keeps a record from being opened for a while only, for the opening's error `code`:
    // None when it cannot be used at all.
    static Trouble Passing(sqlite3* database, int code, const std::filesystem::path& file);
    void Tell(Trouble trouble, int code = 0);
    // What keeps a change (or the log's checkpoint) that failed with `code` from the record.
    void Hindered(int code);
    // The log written into the record and cut back; SQLITE_OK when the record holds every page.
    int Settle();

    sqlite3* m_database;
    std::filesystem::path m_file;
    std::string m_news;
    Trouble m_trouble = Trouble::None;
    std::deque<std::function<int()>> m_pending;
    // Set by any statement SQLite found damage with, reads included.
    mutable bool m_damageSeen = false;
    std::atomic<Check> m_verdict{Check::Running};
    std::thread m_check;
    std::mutex m_checkMutex;  // guards the two below
    sqlite3* m_checkDatabase = nullptr;
    bool m_closing = false;
};

}  // namespace verbamatic
