#include "LibraryWriter.h"

#include <cerrno>

#include "AtomicFile.h"
#include "GbkCodec.h"
#include "LibraryFolder.h"

namespace verbamatic {

namespace {

std::string LibraryText(const std::string& utf8) {
    // One item is one line: a line break (or any other control character) inside a field would
    // split the item in two when the file is read back, so it is written as a space.
    std::string text = utf8;
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') {
            c = ' ';
        }
    }
    // Text from the editor is valid UTF-8; anything else is kept as it came.
    return Utf8ToGb18030(text).value_or(text);
}

}  // namespace

std::string LibraryFileText(const std::vector<EditorRow>& rows) {
    std::string text;
    for (const EditorRow& row : rows) {
        text += "[W]";
        text += LibraryText(row.word);
        text += "[M]";
        text += LibraryText(row.meaning);
        text += "\r\n";
    }
    return text;
}

SaveLibraryResult SaveLibraryFile(const std::filesystem::path& folder, const std::string& name,
                                  const std::vector<EditorRow>& rows, int* error) {
    if (!IsPlainLibraryName(name) || name.find('\0') != std::string::npos) {
        return SaveLibraryResult::BadName;
    }
    const auto failed = [error](int code) {
        if (error != nullptr) {
            *error = code;
        }
        return SaveLibraryResult::WriteFailed;
    };
    std::error_code status;
    if (!std::filesystem::is_directory(folder, status)) {
        return failed(ENOENT);  // the editor never makes the folder
    }
    if (std::filesystem::is_directory(folder / name, status)) {
        return failed(EISDIR);
    }
    return WriteFileAtomically(folder / name, LibraryFileText(rows)) ? SaveLibraryResult::Saved
                                                                     : failed(errno);
}

}  // namespace verbamatic
