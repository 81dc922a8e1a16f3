#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ReviewScheduler.h"

struct sqlite3;

namespace verbamatic {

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

// One review, as kept for good: what was asked, when, how it went, the state before and after.
struct ReviewEntry {
    std::string word;
    std::string phonetic;
    std::string meaning;
    std::int64_t at = 0;
    Grade grade = Grade::Again;
    std::optional<MemoryState> before;
    MemoryState after{};
    int intervalDays = 0;
    std::int64_t dueDayNumber = 0;  // a LocalDayNumber
};

// Where a library stopped, and how many items it had then.
struct LibraryPosition {
    std::uint32_t position = 0;
    std::uint32_t count = 0;
    friend bool operator==(const LibraryPosition&, const LibraryPosition&) = default;
};

// What became of a change to the record: written; kept in memory, to be written as soon as the
// record takes changes again (a full disk, another program holding the record); or not to be
// written at all (the record is damaged or read-only). True only when written.
class WriteOutcome {
public:
    enum Kind { Written, Kept, Refused };
    WriteOutcome(Kind kind) : m_kind(kind) {}  // NOLINT: an outcome is its kind
    Kind kind() const { return m_kind; }
    explicit operator bool() const { return m_kind == Written; }
    friend bool operator==(WriteOutcome, WriteOutcome) = default;

private:
    Kind m_kind;
};

// The learner's record: one SQLite database, whatever folder the trainer was started in. Every
// change is one transaction, so a process killed at any moment leaves a record that opens. A
// record that cannot be used (a folder in its place, a file that is no database, a newer
// program's schema, another process holding it) is never written: Open says why, and the trainer
// runs without one. Whether every page is whole is judged by SQLite alone, on a thread of its
// own, so that a long-kept record never delays the window; a record found damaged is written no
// more. Times are seconds since the epoch; words go by their WordKey.
class CLearnerRecord {
public:
    static constexpr int kSchemaVersion = 3;

    // Opens the record at `file`, creating it (and its folder) when there is none. Null, with the
    // reason in the program's words in `problem`, when it cannot be used. A file that is not
    // this program's record (another program's database) is refused untouched. A record without
    // write permission is opened to be read, with no side files, and writes nothing (said once).
    static std::unique_ptr<CLearnerRecord> Open(const std::filesystem::path& file,
                                                std::string* problem = nullptr);
    // For the tools that only read it: never creates, migrates or writes anything. Null with an
    // empty `problem` when there is no record yet.
    static std::unique_ptr<CLearnerRecord> OpenForReading(const std::filesystem::path& file,
                                                          std::string* problem = nullptr);
    ~CLearnerRecord();
    CLearnerRecord(const CLearnerRecord&) = delete;
    CLearnerRecord& operator=(const CLearnerRecord&) = delete;

    // The record's own folder: $XDG_DATA_HOME/Verbamatic/record.sqlite (~/.local/share/...).
    static std::filesystem::path DefaultFile();

    // The check of every page started by Open.
    enum class Check { Running, Whole, Damaged };
    Check Checked() const { return m_verdict.load(); }
    void WaitForCheck();
    // What the learner is to be told about the record since it was last asked, in the program's
    // words; empty when there is nothing new. Each state of the record is told once.
    std::string TakeNews();
    // Changes kept back, waiting for the record to take them.
    bool HasPending() const { return !m_pending.empty(); }
    // Writes what was kept back, in order; true when nothing is left.
    bool WritePending();

    // Each change is written whole or not at all. One that the record cannot take at the moment
    // (a full disk, another program holding the record) is kept, in order, and written with the
    // next change or by WritePending; the learner is told once what holds it back.
    WriteOutcome SavePosition(std::string_view library, LibraryPosition position, std::int64_t now);
    std::optional<LibraryPosition> Position(std::string_view library) const;
    struct LibraryProgress {
        std::string library;
        LibraryPosition position;
        std::int64_t updated = 0;
        friend bool operator==(const LibraryProgress&, const LibraryProgress&) = default;
    };
    // Every library's position, the last played first.
    std::vector<LibraryProgress> Positions() const;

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

    // A word was heard to its last reading step, with `listenedMs` of listening for it.
    WriteOutcome RecordHeard(std::string_view word, std::string_view library, std::int64_t at,
                     std::int64_t listenedMs);
    // Words heard and milliseconds listened in [from, to).
    struct Listening {
        std::int64_t words = 0;
        std::int64_t listenedMs = 0;
        friend bool operator==(const Listening&, const Listening&) = default;
    };
    Listening HeardBetween(std::int64_t from, std::int64_t to) const;
    // The time of the last word heard before `time`, if any.
    std::optional<std::int64_t> LastHeardBefore(std::int64_t time) const;

    // Keeps a review and the word's new place in the schedule, in one change; a word answered
    // Again is marked new as well (it goes into 生词本).
    WriteOutcome SaveReview(const ReviewEntry& review);
    std::optional<ScheduledWord> Scheduled(std::string_view word) const;
    // Due days are local dates, as LocalDayNumber gives them, so that a word keeps its date when
    // the learner moves to another time zone.
    // The words due on or before the date `today`: the most overdue first, then the words
    // marked new since their last review (or never reviewed), the last marked first. At most
    // `limit`.
    std::vector<ScheduledWord> DueWords(std::int64_t today, std::size_t limit) const;
    std::int64_t CountDue(std::int64_t today) const;
    // Scheduled words falling due on the dates [fromDay, toDay).
    std::int64_t CountDueBetween(std::int64_t fromDay, std::int64_t toDay) const;
    std::int64_t CountReviewsBetween(std::int64_t from, std::int64_t to) const;
    // The reviews the word has had, all told.
    std::int64_t CountReviewsOf(std::string_view word) const;

    // For the study history: the first word heard, and the first review, at or after `time`.
    std::optional<std::int64_t> FirstHeardFrom(std::int64_t time) const;
    std::optional<std::int64_t> FirstReviewFrom(std::int64_t time) const;
    // Different words answered in dictation in [from, to), for the daily review limit.
    std::int64_t CountWordsReviewedBetween(std::int64_t from, std::int64_t to) const;
    // Like DueWords, but the words due on the same day come lowest retrievability first (the
    // longest time since the last review for their stability, as of `now`).
    std::vector<ScheduledWord> DueWordsMostUrgent(std::int64_t today, std::int64_t now,
                                                  std::size_t limit) const;
    // For each library words were heard in: the different words heard there, and how many of
    // them are marked known now.
    struct LibraryHeard {
        std::string library;
        std::int64_t wordsHeard = 0;
        std::int64_t wordsKnown = 0;
        friend bool operator==(const LibraryHeard&, const LibraryHeard&) = default;
    };
    std::vector<LibraryHeard> HeardByLibrary() const;
    // Cuts the query under way short (it then fails); safe from any thread while the record is
    // open.
    void Interrupt() const;

    const std::filesystem::path& File() const { return m_file; }

private:
    CLearnerRecord(sqlite3* database, std::filesystem::path file);
    static std::unique_ptr<CLearnerRecord> OpenFile(const std::filesystem::path& file,
                                                    std::string* problem, bool reader);
    bool Execute(const char* sql) const;
    void StartCheck();
    // False, and the learner told once, when the record is not to be written.
    bool MayWrite();
    // A change goes in behind those kept back; the change is one SQLite result code.
    WriteOutcome Write(std::function<int()> change);
    int WriteMark(const MarkedWord& word, std::int64_t now);
    // What keeps changes from the record, each told once when it starts.
    enum class Trouble { None, Full, Held, Failed, Damaged, ReadOnly };
    void Tell(Trouble trouble, int code = 0);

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
