/*
 * Saves imported words as a library file. SaveImportedLibrary checks the name, the folder and the
 * target in turn, and the text is built only when all of them pass. A refusal comes back as a
 * result value, with an errno code for WriteFailed if the caller passed a place for it.
 */
#include "ImportedLibraryWriter.h"

#include <cerrno>

#include "AtomicFile.h"
#include "LibraryFolder.h"
#include "LibraryWriter.h"

namespace verbamatic {

std::string ImportedLibraryText(const std::vector<ImportedWord>& words) {
    std::vector<LibraryItem> items;
    items.reserve(words.size());
    for (const ImportedWord& word : words) {
        items.push_back({word.word, word.phonetic, word.meaning});
    }
    return LibraryItemsText(items, ItemText::Utf8, BracketInField::Space);
}

std::string ImportedLibraryFileName(const std::string& name) {
    return name.ends_with(".lib") ? name : name + ".lib";
}

SaveImportResult SaveImportedLibrary(const std::filesystem::path& folder, const std::string& name,
                                     const std::vector<ImportedWord>& words, bool replace,
                                     int* error) {
    const std::string fileName = ImportedLibraryFileName(name);
    // A NUL is refused as well, because system calls take a path only up to it and would open
    // another file.
    if (!IsPlainLibraryName(name) || name.find('\0') != std::string::npos) {
        return SaveImportResult::BadName;
    }
    const auto failed = [error](int code) {
        if (error != nullptr) {
            *error = code;
        }
        return SaveImportResult::WriteFailed;
    };
    std::error_code status;
    if (!std::filesystem::is_directory(folder, status)) {
        return failed(ENOENT);
    }
    const std::filesystem::path target = folder / fileName;
    if (std::filesystem::is_directory(target, status)) {
        return failed(EISDIR);
    }
    // symlink_status does not follow links, so even a link to nothing counts as an existing
    // library.
    if (!replace && std::filesystem::exists(std::filesystem::symlink_status(target, status))) {
        return SaveImportResult::Exists;
    }
    return WriteFileAtomically(target, ImportedLibraryText(words)) ? SaveImportResult::Saved
                                                                   : failed(errno);
}

}  // namespace verbamatic
