#include "LibraryWriter.h"

#include <cerrno>

#include "AtomicFile.h"
#include "GbkCodec.h"
#include "LibraryEncoding.h"
#include "LibraryFolder.h"

namespace verbamatic {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsGbkLead(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

// Appends `field` as one field of a line; true when it holds a four-byte GB18030 character.
bool AppendField(std::string& out, std::string_view field, ItemText text, BracketInField brackets) {
    bool fourBytes = false;
    for (std::size_t at = 0; at < field.size();) {
        const auto byte = static_cast<unsigned char>(field[at]);
        if (text == ItemText::Gbk && IsGbkLead(byte) && at + 1 < field.size()) {
            // A GBK character's second byte may be 0x5B, which is no "[" (the parser passes over
            // it alike); a control byte is never one, and stays a character of its own.
            const auto second = static_cast<unsigned char>(field[at + 1]);
            if (second >= 0x30 && second != 0x7F) {
                fourBytes = fourBytes || second <= 0x39;
                out.append(field.substr(at, 2));
                at += 2;
                continue;
            }
        }
        const bool space =
            byte < 0x20 || byte == 0x7F || (byte == '[' && brackets == BracketInField::Space);
        out += space ? ' ' : static_cast<char>(byte);
        ++at;
    }
    return fourBytes;
}

}  // namespace

std::string LibraryItemsText(const std::vector<LibraryItem>& items, ItemText text,
                             BracketInField brackets) {
    std::string lines;
    bool fourBytes = false;
    for (const LibraryItem& item : items) {
        lines += "[W]";
        fourBytes = AppendField(lines, item.word, text, brackets) || fourBytes;
        if (!item.phonetic.empty()) {
            lines += "[T]";
            fourBytes = AppendField(lines, item.phonetic, text, brackets) || fourBytes;
        }
        lines += "[M]";
        fourBytes = AppendField(lines, item.meaning, text, brackets) || fourBytes;
        lines += "\r\n";
    }
    if (text == ItemText::Gbk) {
        if (!fourBytes && DetectLibraryEncoding(lines) == LibraryEncoding::Gbk) {
            return lines;
        }
        return std::string(kByteOrderMark) + GbkToUtf8(lines);
    }
    if (auto gbk = Utf8ToGbk(lines); gbk && DetectLibraryEncoding(*gbk) == LibraryEncoding::Gbk) {
        return std::move(*gbk);
    }
    // Bytes that are no UTF-8 (the editor never gives any) are read back as U+FFFD behind the
    // mark, and nothing else is lost.
    return std::string(kByteOrderMark) + lines;
}

std::string LibraryFileText(const std::vector<EditorRow>& rows) {
    std::vector<LibraryItem> items;
    items.reserve(rows.size());
    for (const EditorRow& row : rows) {
        items.push_back({row.word, {}, row.meaning});
    }
    return LibraryItemsText(items, ItemText::Utf8, BracketInField::AsTyped);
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
