#include "LibraryWriter.h"

#include "AtomicFile.h"
#include "GbkCodec.h"
#include "LibraryFolder.h"

namespace verbamatic {

namespace {

std::string LibraryText(const std::string& utf8) {
    // Text from the editor is valid UTF-8; anything else is kept as it came.
    return Utf8ToGb18030(utf8).value_or(utf8);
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
                                  const std::vector<EditorRow>& rows) {
    if (!IsPlainLibraryName(name) || name.find('\0') != std::string::npos) {
        return SaveLibraryResult::BadName;
    }
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        return SaveLibraryResult::WriteFailed;  // the editor never makes the folder
    }
    return WriteFileAtomically(folder / name, LibraryFileText(rows))
               ? SaveLibraryResult::Saved
               : SaveLibraryResult::WriteFailed;
}

}  // namespace verbamatic
