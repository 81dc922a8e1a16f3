#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace verbamatic {

// One item as a library line holds it.
struct LibraryItem {
    std::string word;
    std::string phonetic;  // "[T]" is written only when there is one
    std::string meaning;
};

// What the items' texts are written in.
enum class ItemText {
    Utf8,  // typed in the editor or imported
    Gbk,   // as the program holds a library's text: GBK, GB18030 where GBK lacks a character
};

// What a "[" inside a field becomes: kept as typed (the reader ends the field there, as the
// editor's user is told), or a space, so that a field taken from elsewhere stays whole.
enum class BracketInField { AsTyped, Space };

// The library file for `items`, in order: "[W]word[T]transcription[M]meaning" CR LF each.
// Control characters (a pasted line break among them) are written as spaces, so an item stays one
// line. The file is GBK when every character has GBK bytes and those bytes cannot pass for UTF-8;
// otherwise it is UTF-8 behind a byte-order mark, which the trainer reads back as the same text.
// (A short GBK library can be valid UTF-8 by chance, "水" or "n. 猫" alone, and would be read
// back as other characters.)
std::string LibraryItemsText(const std::vector<LibraryItem>& items, ItemText text,
                             BracketInField brackets);

// One row of the library editor, as the user typed it (UTF-8).
struct EditorRow {
    std::string word;
    std::string meaning;
};

// The library file for `rows`, top row first: "[W]" word "[M]" meaning CR LF per row, a "[" as
// typed; LibraryItemsText.
std::string LibraryFileText(const std::vector<EditorRow>& rows);

enum class SaveLibraryResult {
    Saved,
    BadName,      // the name could name something outside the folder, or the folder itself
    WriteFailed,  // no folder, no room, no permission: the old file of that name is untouched
};

// Writes the library `name` into `folder` (which must exist), replacing a library of that name
// in one step: readers see the old file or the new one, never a part. A library that exists and
// is read-only is not replaced. On WriteFailed, `error` (when given) receives the errno.
SaveLibraryResult SaveLibraryFile(const std::filesystem::path& folder, const std::string& name,
                                  const std::vector<EditorRow>& rows, int* error = nullptr);

}  // namespace verbamatic
