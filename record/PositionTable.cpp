/*
 * Keeps one row per library in library_position, holding a position, an item count and the time of
 * the save. Saving goes through the record file's Write, while both reads step their queries
 * directly. Columns are read by index, so a query's column list and its reader must change
 * together.
 */
#include "PositionTable.h"

#include "RecordFile.h"
#include "RecordStatement.h"

namespace verbamatic {

namespace {

// A second save replaces the first whatever their times: 5 of 100, then 7 of 100, leaves one row
// with 7.
constexpr const char* kSave =
    "INSERT INTO library_position (library, position, item_count, updated) "
    "VALUES (?1, ?2, ?3, ?4) ON CONFLICT (library) DO UPDATE SET "
    "position = excluded.position, item_count = excluded.item_count, "
    "updated = excluded.updated";
constexpr const char* kOne = "SELECT position, item_count FROM library_position WHERE library = ?1";
// Libraries saved within the same second fall back to name order, which keeps the list stable.
constexpr const char* kAll =
    "SELECT library, position, item_count, updated FROM library_position "
    "ORDER BY updated DESC, library";

}  // namespace

WriteOutcome CPositionTable::SavePosition(std::string_view library, LibraryPosition position,
                                          std::int64_t now) {
    // The closure owns a copy of the name, so it does not depend on the caller's buffer.
    return m_file.Write([this, library = std::string(library), position, now] {
        CRecordStatement save(m_file, kSave);
        return save.Bind(1, library)
            .Bind(2, std::int64_t{position.position})
            .Bind(3, std::int64_t{position.count})
            .Bind(4, now)
            .Change();
    });
}

std::optional<LibraryPosition> CPositionTable::Position(std::string_view library) const {
    CRecordStatement query(m_file, kOne);
    // No row and a failed query both give nullopt.
    if (query.Bind(1, library).Step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return LibraryPosition{static_cast<std::uint32_t>(query.Integer(0)),
                           static_cast<std::uint32_t>(query.Integer(1))};
}

std::vector<CPositionTable::LibraryProgress> CPositionTable::Positions() const {
    std::vector<LibraryProgress> positions;
    CRecordStatement query(m_file, kAll);
    // Anything but a row ends the list, so a failure midway returns the rows read so far.
    while (query.Step() == SQLITE_ROW) {
        positions.push_back({query.Bytes(0),
                             {static_cast<std::uint32_t>(query.Integer(1)),
                              static_cast<std::uint32_t>(query.Integer(2))},
                             query.Integer(3)});
    }
    return positions;
}

}  // namespace verbamatic
