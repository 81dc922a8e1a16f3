#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace verbamatic {

// One row of the library editor, as the user typed it (UTF-8).
struct EditorRow {
    std::string word;
    std::string meaning;
};

// The library file for `rows`, top row first: "[W]" word "[M]" meaning CR LF per row. Text is GBK;
// a character that GBK lacks is written in its four-byte GB18030 form rather than lost. Control
// characters (a pasted line break among them) are written as spaces, so a row stays one line.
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
