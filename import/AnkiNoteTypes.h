#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "DelimitedRecords.h"

struct sqlite3;

namespace verbamatic {

// Which fields of each note type of an Anki collection hold the word, the meaning and the
// transcription, chosen by the fields' names ("单词", "音标", "释义", "Front", "Back" …). A note
// type whose names say nothing, or a collection that names no fields, takes its first two.
class CAnkiNoteTypes {
public:
    // Reads the names from the collection: the "fields" table of the current format, or the note
    // types' JSON in "col" of the older ones. A collection without them is no error.
    explicit CAnkiNoteTypes(sqlite3* db);

    // The choice for notes of the note type `id` ("mid" of a note).
    ColumnChoice For(std::int64_t id) const;

private:
    static ColumnChoice Choose(const std::vector<std::string>& fieldNames);

    std::unordered_map<std::int64_t, ColumnChoice> m_choices;
};

}  // namespace verbamatic
