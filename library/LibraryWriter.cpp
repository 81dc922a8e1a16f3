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

// Appends `field` as one field of a line.
void AppendField(std::string& out, std::string_view field, ItemText text, BracketInField brackets) {
    const std::size_t end = out.size() + field.size();
    out.append(field);
    for (std::size_t at = end - field.size(); at < end; ++at) {
        const auto byte = static_cast<unsigned char>(out[at]);
        if (text == ItemText::Gbk && IsGbkLead(byte) && at + 1 < end) {
            // A GBK character's second byte may be 0x5B, which is no "[" (the parser passes over
            // it alike); a control byte is never one, and stays a character of its own.
            const auto second = static_cast<unsigned char>(out[at + 1]);
            if (second >= 0x30 && second != 0x7F) {
                ++at;
                continue;
            }
        }
        if (byte < 0x20 || byte == 0x7F || (byte == '[' && brackets == BracketInField::Space)) {
            out[at] = ' ';
        }
    }
}

// Whether GB18030 `text` holds a character GBK lacks (four bytes, a digit second).
bool HasFourByteCharacters(std::string_view text) {
    for (std::size_t at = 0; at + 1 < text.size();) {
        if (!IsGbkLead(static_cast<unsigned char>(text[at]))) {
            ++at;
            continue;
        }
        if (text[at + 1] >= '0' && text[at + 1] <= '9') {
            return true;
        }
        at += 2;
    }
    return false;
}

// GBK is the libraries' own encoding; bytes that would be read back as UTF-8, or characters
// that GBK readers lack, go as UTF-8 behind the mark.
bool KeepsAsGbk(std::string_view gb18030) {
    return !HasFourByteCharacters(gb18030) &&
           DetectLibraryEncoding(gb18030) == LibraryEncoding::Gbk;
}

}  // namespace

std::string LibraryItemsText(const std::vector<LibraryItem>& items, ItemText text,
                             BracketInField brackets) {
    std::string lines;
    for (const LibraryItem& item : items) {
        lines += "[W]";
        AppendField(lines, item.word, text, brackets);
        if (!item.phonetic.empty()) {
            lines += "[T]";
            AppendField(lines, item.phonetic, text, brackets);
        }
        lines += "[M]";
        AppendField(lines, item.meaning, text, brackets);
        lines += "\r\n";
    }
    if (text == ItemText::Gbk) {
        return KeepsAsGbk(lines) ? lines : std::string(kByteOrderMark) + GbkToUtf8(lines);
    }
    // GB18030 rather than iconv's GBK, which writes "€" as the single byte 0x80 that no reader
    // of GB18030 takes back.
    if (auto gbk = Utf8ToGb18030(lines); gbk && KeepsAsGbk(*gbk)) {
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
