#pragma once

struct sqlite3;

namespace verbamatic {

// The record's tables, version by version, and how a database at the record's path is known
// for what it is. Read through SQLite alone: nothing else may open the file while a connection
// is open (closing any other descriptor of it drops the connection's locks).
class CRecordSchema {
public:
    static constexpr int kVersion = 4;

    // What the file at the record's path turned out to be.
    struct Recognised {
        enum Kind { Empty, Ours, Foreign, Newer, Unreadable } kind = Unreadable;
        int version = 0;
        bool marked = false;  // the application id is there
        int code = 0;         // SQLite's, when unreadable
    };
    // Reads the mark, the version and the tables, and writes nothing: a file that is not this
    // program's record, or a newer schema, stays exactly as it is.
    static Recognised Recognise(sqlite3* database);

    // The functions the upgrade steps call; on every connection, before anything else.
    static void AddFunctions(sqlite3* database);
    // The mark first, then each version's step, in order, from `version` up to kVersion. Inside
    // the caller's transaction; false when a step failed (SQLite's error code says why).
    static bool Upgrade(sqlite3* database, int version);
    // Works out every date's figures (the table day_summary) afresh from the rows, in the zone in
    // force; inside the caller's transaction. For the upgrade, and for a record whose rows were
    // written around the record's own calls.
    static bool Summarise(sqlite3* database);
    // For a reader, which may not upgrade: shows a record of an older version as the current
    // one would read, in temporary views of its own connection.
    static void ReadAsCurrent(sqlite3* database, int version);
};

}  // namespace verbamatic
