/*
 * Runs one SQL statement through SQLite and carries a failure forward. The constructor prepares
 * the SQL and keeps the result code, binding does nothing when there is no statement, and Step
 * then returns the kept code, so a caller can chain the calls and check only the last. For a
 * statement made on a record file, corruption found while preparing or stepping is passed on to
 * that file.
 */
#include "RecordStatement.h"

#include "RecordFile.h"
#include "WordKey.h"

namespace verbamatic {

CRecordStatement::CRecordStatement(sqlite3* database, const char* sql) {
    if (database == nullptr) {
        m_prepared = SQLITE_CANTOPEN;  // a record whose file is not open yet: nothing to read
        return;
    }
    m_prepared = sqlite3_prepare_v2(database, sql, -1, &m_statement, nullptr);
    if (m_prepared != SQLITE_OK) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
}

CRecordStatement::CRecordStatement(const CRecordFile& file, const char* sql)
    : CRecordStatement(file.Database(), sql) {
    // The delegated constructor prepared the SQL while m_file was still null, so its failure is
    // reported here, once the file is known.
    m_file = &file;
    Note(m_prepared);
}

CRecordStatement& CRecordStatement::Bind(int index, std::string_view text) {
    if (m_statement != nullptr) {
        // SQLITE_TRANSIENT has SQLite copy the bytes during the call, so `text` need not outlive
        // it.
        sqlite3_bind_blob64(m_statement, index, text.data(), text.size(), SQLITE_TRANSIENT);
    }
    return *this;
}

CRecordStatement& CRecordStatement::Bind(int index, std::int64_t value) {
    if (m_statement != nullptr) {
        sqlite3_bind_int64(m_statement, index, value);
    }
    return *this;
}

CRecordStatement& CRecordStatement::Bind(int index, double value) {
    if (m_statement != nullptr) {
        sqlite3_bind_double(m_statement, index, value);
    }
    return *this;
}

CRecordStatement& CRecordStatement::BindNull(int index) {
    if (m_statement != nullptr) {
        sqlite3_bind_null(m_statement, index);
    }
    return *this;
}

CRecordStatement& CRecordStatement::BindKey(int index, std::string_view word) {
    return Bind(index, WordKey(word));
}

int CRecordStatement::Step() {
    return Note(m_statement != nullptr ? sqlite3_step(m_statement) : m_prepared);
}

std::string CRecordStatement::Bytes(int column) const {
    // SQLite gives a null pointer for a zero-length blob as well as for NULL; both come back
    // empty, and IsNull tells them apart.
    const void* data = sqlite3_column_blob(m_statement, column);
    const int size = sqlite3_column_bytes(m_statement, column);
    return data != nullptr
               ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size))
               : std::string();
}

std::string_view CRecordStatement::BytesView(int column) const {
    const void* data = sqlite3_column_blob(m_statement, column);
    const int size = sqlite3_column_bytes(m_statement, column);
    return data != nullptr
               ? std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(size))
               : std::string_view();
}

int CRecordStatement::Note(int code) {
    if (m_file != nullptr && (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)) {
        m_file->NoteDamage();
    }
    return code;
}

}  // namespace verbamatic
