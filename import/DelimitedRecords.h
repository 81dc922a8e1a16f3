#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TextReader.h"

namespace verbamatic {

// Records of a spreadsheet's CSV or TSV file: fields apart at `separator`, quoted as RFC 4180
// has it (a field in double quotes may hold the separator, doubled quotes and line breaks).
class CDelimitedRecords {
public:
    CDelimitedRecords(CTextReader& text, char separator) : m_text(text), m_separator(separator) {}

    // The next record; false at the end. Throws CImportError for a quote that is never closed,
    // naming the line where its field began.
    bool Next(std::vector<std::string>& fields);
    // Splits one record held in `record` (no line break to read on); nullopt when a quote is
    // left open.
    static std::optional<std::vector<std::string>> Split(std::string_view record, char separator);
    // The line the last record began on.
    std::uint64_t RecordLine() const { return m_recordLine; }
    void SetSeparator(char separator) { m_separator = separator; }
    // Makes `line`, already read from the text, the start of the next record.
    void Unread(std::string line) {
        m_unread = std::move(line);
        m_hasUnread = true;
    }

private:
    CTextReader& m_text;
    char m_separator;
    std::string m_line;
    std::uint64_t m_recordLine = 0;
    std::string m_unread;
    bool m_hasUnread = false;
};

// Which fields of a record hold the word, its meaning and its transcription.
struct ColumnChoice {
    int word = 0;
    int meaning = -1;
    int phonetic = -1;
};

// What a header row's name says its column holds.
enum class ColumnRole { None, Word, Meaning, Phonetic, Example, PartOfSpeech, Other };
// The role a column's name gives it, read generously: "word", "单词", "English", "term",
// "front" … "Meaning (中文)", "释义", "definition", "back" … "音标", "例句", "词性".
ColumnRole HeaderRole(std::string_view field);

// The columns a header row names; nullopt when the row names no word or meaning column, or has
// a cell that is no column name, so it is no header.
std::optional<ColumnChoice> HeaderColumns(const std::vector<std::string>& fields);
// The columns that known names give among `names` (a note type's fields, Anki's "#columns:"),
// where other names may stand beside them; nullopt when none names the word or the meaning.
std::optional<ColumnChoice> NamedColumns(const std::vector<std::string>& names);
// Without a header: the first field that is not a row number is the word, the first later one
// holding Chinese the meaning, one in slashes or brackets the transcription.
ColumnChoice GuessColumns(const std::vector<std::string>& fields);
// A header that names the word but no meaning: the record's first other column holding Chinese
// is its meaning, so that the file's own meanings are never passed over.
ColumnChoice CompleteColumns(ColumnChoice named, const std::vector<std::string>& fields);

}  // namespace verbamatic
