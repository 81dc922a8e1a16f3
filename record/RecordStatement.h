#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace verbamatic {

class CRecordFile;

// One prepared statement, finalised when it goes out of scope. For the record's rooms only: the
// header brings SQLite's own in.
class CRecordStatement {
public:
    // A statement on the record: damage SQLite finds in the file, whichever step finds it, is
    // told to the record, which then writes no more.
    CRecordStatement(const CRecordFile& file, const char* sql);
    CRecordStatement(const CRecordFile& file, const std::string& sql)
        : CRecordStatement(file, sql.c_str()) {}
    // A statement whose failures say nothing about the record's health (recognising a file,
    // the check's own connection).
    CRecordStatement(sqlite3* database, const char* sql);
    ~CRecordStatement() { sqlite3_finalize(m_statement); }
    CRecordStatement(const CRecordStatement&) = delete;
    CRecordStatement& operator=(const CRecordStatement&) = delete;

    bool Ok() const { return m_statement != nullptr; }
    CRecordStatement& Bind(int index, std::string_view text);
    CRecordStatement& Bind(int index, std::int64_t value);
    CRecordStatement& Bind(int index, double value);
    CRecordStatement& BindNull(int index);
    // A word's key, stored as text: the bytes as they are (a GBK phrase stays GBK).
    CRecordStatement& BindKey(int index, std::string_view word);
    // SQLITE_ROW, SQLITE_DONE or an error (that of reading the schema, when that failed).
    int Step();
    bool Run() { return Step() == SQLITE_DONE; }
    // SQLITE_OK when done, else the error.
    int Change() {
        const int code = Step();
        return code == SQLITE_DONE || code == SQLITE_ROW ? SQLITE_OK : code;
    }
    std::int64_t Integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    double Real(int column) const { return sqlite3_column_double(m_statement, column); }
    bool IsNull(int column) const {
        return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
    }
    std::string Bytes(int column) const;
    // The same bytes without a copy, valid until the next step.
    std::string_view BytesView(int column) const;

private:
    int Note(int code);

    sqlite3_stmt* m_statement = nullptr;
    int m_prepared = SQLITE_OK;
    const CRecordFile* m_file = nullptr;
};

}  // namespace verbamatic
