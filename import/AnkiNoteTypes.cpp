#include "AnkiNoteTypes.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <string>

namespace verbamatic {

namespace {

constexpr ColumnChoice kFirstTwo{0, 1, -1};
// More fields than any note type has, longer names than any field has, more names than any
// collection holds: beyond them is damage, not a field, and is passed over.
constexpr int kMostFields = 100;
constexpr std::size_t kLongestName = 200;
constexpr int kMostNames = 100000;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// nullptr when the collection has no such table or column: not every collection names fields.
Statement TryPrepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return nullptr;
    }
    return Statement(raw);
}

bool HasPlainTable(sqlite3* db, const char* name) {
    const Statement kind = TryPrepare(db, "SELECT type FROM sqlite_schema WHERE name = ?");
    if (!kind) {
        return false;
    }
    sqlite3_bind_text(kind.get(), 1, name, -1, SQLITE_STATIC);
    if (sqlite3_step(kind.get()) != SQLITE_ROW) {
        return false;
    }
    const auto* type = sqlite3_column_text(kind.get(), 0);
    return type != nullptr && std::string_view(reinterpret_cast<const char*>(type)) == "table";
}

}  // namespace

CAnkiNoteTypes::CAnkiNoteTypes(sqlite3* db) {
    // Both ask SQLite itself (its JSON functions for the older form): nothing here parses what the
    // file says by hand.
    Statement names;
    if (HasPlainTable(db, "fields")) {
        names = TryPrepare(db, "SELECT ntid, ord, name FROM fields");
    } else if (HasPlainTable(db, "col")) {
        names = TryPrepare(db,
                           "SELECT CAST(m.key AS INTEGER), json_extract(f.value, '$.ord'), "
                           "json_extract(f.value, '$.name') FROM col, json_each(col.models) AS m, "
                           "json_each(m.value, '$.flds') AS f WHERE json_valid(col.models)");
    }
    if (!names) {
        return;
    }
    struct Name {
        std::int64_t id;
        int ord;
        std::string name;
    };
    std::vector<Name> all;
    for (int row = 0; row < kMostNames && sqlite3_step(names.get()) == SQLITE_ROW; ++row) {
        const auto* name = sqlite3_column_text(names.get(), 2);
        const int ord = sqlite3_column_int(names.get(), 1);
        if (name == nullptr || ord < 0 || ord >= kMostFields ||
            static_cast<std::size_t>(sqlite3_column_bytes(names.get(), 2)) > kLongestName) {
            continue;
        }
        all.push_back({sqlite3_column_int64(names.get(), 0), ord,
                       reinterpret_cast<const char*>(name)});
    }
    std::sort(all.begin(), all.end(), [](const Name& a, const Name& b) {
        return a.id != b.id ? a.id < b.id : a.ord < b.ord;
    });
    // One note type at a time: its names by their order, then its choice.
    for (std::size_t first = 0; first < all.size();) {
        std::size_t end = first;
        std::vector<std::string> fieldNames;
        for (; end < all.size() && all[end].id == all[first].id; ++end) {
            fieldNames.resize(std::max(fieldNames.size(), static_cast<std::size_t>(all[end].ord) + 1));
            fieldNames[static_cast<std::size_t>(all[end].ord)] = std::move(all[end].name);
        }
        m_choices.emplace(all[first].id, Choose(fieldNames));
        first = end;
    }
}

ColumnChoice CAnkiNoteTypes::Choose(const std::vector<std::string>& fieldNames) {
    const auto named = NamedColumns(fieldNames);
    ColumnChoice choice = named ? *named : kFirstTwo;
    if (choice.meaning < 0) {
        // The word named, the meaning not: the first other field that names nothing else
        // (an example or a part of speech is no meaning).
        for (int field = 0; field < static_cast<int>(fieldNames.size()); ++field) {
            if (field != choice.word && field != choice.phonetic &&
                HeaderRole(fieldNames[static_cast<std::size_t>(field)]) == ColumnRole::None) {
                choice.meaning = field;
                break;
            }
        }
    }
    return choice;
}

ColumnChoice CAnkiNoteTypes::For(std::int64_t id) const {
    const auto found = m_choices.find(id);
    return found == m_choices.end() ? kFirstTwo : found->second;
}

}  // namespace verbamatic
