#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "ImportedWord.h"

namespace verbamatic {

// The library file for `words`: "[W]word[T]transcription[M]meaning" CR LF per word ("[T]" only
// where there is one), written by LibraryItemsText: GBK when every character fits, else UTF-8
// behind a byte-order mark, which the trainer reads as well. GBK bytes that would pass for UTF-8
// go as UTF-8 too.
std::string ImportedLibraryText(const std::vector<ImportedWord>& words);

enum class SaveImportResult {
    Saved,
    BadName,      // a name the library editor would refuse
    Exists,       // a library of that name is there and replacing it was not asked for
    WriteFailed,  // no folder, no room, no permission: nothing was changed
};

// The file name of the library `name`: the name with ".lib" after it (unless it ends so).
std::string ImportedLibraryFileName(const std::string& name);

// Writes the library `name` into `folder` in one step (readers see the old file or the new one).
// An existing library is replaced only when `replace` is set. On WriteFailed `error` receives
// the errno.
SaveImportResult SaveImportedLibrary(const std::filesystem::path& folder, const std::string& name,
                                     const std::vector<ImportedWord>& words, bool replace,
                                     int* error = nullptr);

}  // namespace verbamatic
