#include "ImportedLibraryWriter.h"

#include <cerrno>

#include "AtomicFile.h"
#include "GbkCodec.h"
#include "LibraryEncoding.h"
#include "LibraryFolder.h"

namespace verbamatic {

std::string ImportedLibraryText(const std::vector<ImportedWord>& words) {
    std::string text;
    for (const ImportedWord& word : words) {
        text += "[W]";
        text += word.word;
        if (!word.phonetic.empty()) {
            text += "[T]";
            text += word.phonetic;
        }
        text += "[M]";
        text += word.meaning;
        text += "\r\n";
    }
    // GBK bytes that happen to be valid UTF-8 (a short list, a few characters) would be read
    // back as UTF-8 and come out as other characters: those go as UTF-8, marked.
    if (auto gbk = Utf8ToGbk(text); gbk && DetectLibraryEncoding(*gbk) == LibraryEncoding::Gbk) {
        return std::move(*gbk);
    }
    return "\xEF\xBB\xBF" + text;
}

std::string ImportedLibraryFileName(const std::string& name) {
    return name.ends_with(".lib") ? name : name + ".lib";
}

SaveImportResult SaveImportedLibrary(const std::filesystem::path& folder, const std::string& name,
                                     const std::vector<ImportedWord>& words, bool replace,
                                     int* error) {
    const std::string fileName = ImportedLibraryFileName(name);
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
    if (!replace && std::filesystem::exists(std::filesystem::symlink_status(target, status))) {
        return SaveImportResult::Exists;
    }
    return WriteFileAtomically(target, ImportedLibraryText(words)) ? SaveImportResult::Saved
                                                                   : failed(errno);
}

}  // namespace verbamatic
