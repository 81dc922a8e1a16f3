#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "WriteOutcome.h"

namespace verbamatic {

class CRecordFile;

// Where a library stopped, and how many items it had then.
struct LibraryPosition {
    std::uint32_t position = 0;
    std::uint32_t count = 0;
    friend bool operator==(const LibraryPosition&, const LibraryPosition&) = default;
};

// Where each library stopped (the table library_position), by the library's name.
class CPositionTable {
public:
    explicit CPositionTable(CRecordFile& file) : m_file(file) {}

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

private:
    CRecordFile& m_file;
};

}  // namespace verbamatic
