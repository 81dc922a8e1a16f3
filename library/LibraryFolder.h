#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace verbamatic {

// The folder that holds the word libraries, under the working directory. One spelling: the file
// system tells cases apart.
inline constexpr const char* kLibraryFolderName = "Lib";
std::filesystem::path LibraryFolder(const std::filesystem::path& workingDirectory);

// One entry of the library folder as the library page lists it.
struct LibraryRow {
    std::int32_t number = 0;  // 1-based, in the order the file system returned the entries
    std::string name;         // the file name as the file system holds it (bytes, in practice UTF-8)
    std::uint64_t size = 0;   // bytes; 0 for a sub-folder
    friend bool operator==(const LibraryRow&, const LibraryRow&) = default;
};

// Every entry of `folder` but "." and ".." and the temporary files of saves, sub-folders
// included, in the file system's order.
// An empty list when the folder cannot be read.
std::vector<LibraryRow> ListLibraryFolder(const std::filesystem::path& folder);

// "%d Bytes" below 1 KB; else whole KB, MB or GB when the size is a multiple of the unit, and
// two decimals of the unit otherwise, the fraction held in single precision.
std::string FormatLibrarySize(std::uint64_t size);

// The list's row order: column 0 by number (never equal), 1 by name in the program's code page
// with ASCII letters compared without case, 2 by size; any other column compares equal. Negated
// when `reverse` is set. Negative puts `a` first.
int CompareLibraryRows(const LibraryRow& a, const LibraryRow& b, int column, bool reverse);

// The bytes a file name sorts by: its characters in GBK, which puts Chinese names in pinyin
// order. Characters that GBK lacks take their GB18030 form (after every GBK character of the
// same lead byte); a name that is not valid UTF-8 sorts by its raw bytes.
std::string LibraryNameSortKey(std::string_view fileName);
// Compares two sort keys, ASCII letters without case; negative when `a` goes first.
int CompareLibraryNameKeys(std::string_view a, std::string_view b);

// Whether `name` can only name an entry directly inside the library folder: not empty, not "."
// or "..", and none of / \ : * ? " < > (the characters no library name may hold on any system the
// libraries travel to).
bool IsPlainLibraryName(std::string_view name);

// Deletes the library `name` from `folder`. Only a plain name (see IsPlainLibraryName) of an
// entry that is not a folder; a symbolic link goes itself, never what it points to.
bool DeleteLibraryFile(const std::filesystem::path& folder, std::string_view name);

}  // namespace verbamatic
