/*
 * Keeps settings in the text format of Windows .reg exports, so that a plain file can stand in for
 * a registry key. Open reads the whole file and Parse turns it into ordered keys and values with
 * an index over each; Query and Set then work in memory, and Close formats the document and writes
 * it if something was set. Parsing is tolerant: a line it cannot use is skipped, and is therefore
 * absent from the next save. Lookups ignore ASCII case and trailing backslashes, while the first
 * spelling seen is the one written out.
 */
#include "RegistryFile.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <system_error>
#include <utility>

#include "AtomicFile.h"
#include "RegularFile.h"

namespace verbamatic {

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";

// Folds ASCII letters only, whatever the locale, so the bytes of multi-byte UTF-8 characters pass
// through unchanged.
char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Makes `A\B\` and `A\B` the same key. A path made only of backslashes becomes empty, which Parse
// rejects.
std::string_view TrimmedKeyPath(std::string_view path) {
    while (!path.empty() && path.back() == '\\') {
        path.remove_suffix(1);
    }
    return path;
}

std::string_view Trim(std::string_view text) {
    // The carriage return is included so that files with CRLF line ends parse like those with LF.
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Writes one to four bytes depending on the size of the code point: U+20AC becomes E2 82 AC. The
// caller has already replaced lone surrogates.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// UTF-16LE code units to UTF-8; unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(const std::vector<char16_t>& units) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t code = units[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // U+1F600. The extra step of i then passes the low half.
            code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        AppendUtf8(out, code);
    }
    return out;
}

// UTF-8 to UTF-16LE bytes, appended; malformed sequences become U+FFFD.
void AppendUtf16Le(std::vector<std::uint8_t>& out, std::string_view text) {
    const auto unit = [&out](char32_t value) {
        out.push_back(static_cast<std::uint8_t>(value & 0xFF));
        out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The top bits of the first byte tell how many continuation bytes follow: E2 >> 4 is 14,
        // so two follow. A stray continuation byte such as 82 fits no pattern and gives -1.
        int extra = byte < 0x80         ? 0
                    : (byte >> 5) == 6  ? 1
                    : (byte >> 4) == 14 ? 2
                    : (byte >> 3) == 30 ? 3
                                        : -1;
        char32_t code = extra == 0   ? byte
                        : extra == 1 ? byte & 0x1F
                        : extra == 2 ? byte & 0x0F
                                     : byte & 0x07;
        // The length is checked before any continuation byte is read, so a sequence cut off at the
        // end of the text is invalid rather than read past it.
        bool valid = extra >= 0 && i + extra < text.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (!valid || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            unit(0xFFFD);
            // Moves one byte only, whatever length was announced, so intact text after a damaged
            // byte is still decoded. A cut-off E2 82 at the end therefore gives two U+FFFD.
            ++i;
            continue;
        }
        i += extra + 1;
        if (code >= 0x10000) {
            // The reverse of the pairing in Utf16ToUtf8: U+1F600 leaves 0xF600, whose upper bits
            // 0x3D and lower bits 0x200 give D83D DE00.
            code -= 0x10000;
            unit(0xD800 + (code >> 10));
            unit(0xDC00 + (code & 0x3FF));
        } else {
            unit(code);
        }
    }
}

// Files exported by Windows are UTF-16LE with a byte-order mark; ours are UTF-8, read in place.
// `converted` holds the text when it had to be converted.
std::string_view DecodeFile(std::string_view bytes, std::string& converted) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        std::vector<char16_t> units;
        units.reserve(bytes.size() / 2);
        // Starts after the mark and takes whole pairs only, so an odd last byte is dropped.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                  (static_cast<unsigned char>(bytes[i + 1]) << 8)));
        }
        converted = Utf16ToUtf8(units);
        // The returned view points into the caller's string, which must outlive it and stay
        // unchanged.
        return converted;
    }
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    }
    return bytes;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = LowerAscii(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::optional<std::uint32_t> ParseHexNumber(std::string_view text, std::size_t maxDigits) {
    // Callers pass at most 8 digits, so the shifts below cannot push a digit out of the 32 bits.
    if (text.empty() || text.size() > maxDigits) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (char c : text) {
        const int digit = HexDigit(c);
        if (digit < 0) {
            return std::nullopt;
        }
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return value;
}

// One bad token rejects the whole list, and so does an empty one between two commas. An empty list
// is valid and gives no bytes, so `hex:` alone is a value of length zero.
std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    text = Trim(text);
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view token = Trim(text.substr(0, comma));
        const auto byte = ParseHexNumber(token, 2);
        if (!byte) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<std::uint8_t>(*byte));
        if (comma == std::string_view::npos) {
            break;
        }
        text = Trim(text.substr(comma + 1));  // a trailing comma is tolerated
    }
    return bytes;
}

// Reads a quoted string with \\ and \" escapes starting at text[0] == '"'; returns the unescaped
// text and the rest of the line after the closing quote.
std::optional<std::pair<std::string, std::string_view>> ParseQuoted(std::string_view text) {
    if (text.empty() || text.front() != '"') {
        return std::nullopt;
    }
    std::string value;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            // The character after a backslash is taken as it stands, so an escaped quote does not
            // end the string.
            value += text[++i];
        } else if (text[i] == '"') {
            return std::make_pair(value, text.substr(i + 1));
        } else {
            value += text[i];
        }
    }
    // The closing quote never came, so the caller drops the whole line.
    return std::nullopt;
}

std::optional<RegistryValue> ParseData(std::string_view data) {
    data = Trim(data);
    if (data.starts_with('"')) {
        const auto quoted = ParseQuoted(data);
        // Anything but blanks after the closing quote makes the value malformed.
        if (!quoted || !Trim(quoted->second).empty()) {
            return std::nullopt;
        }
        RegistryValue value{kRegSz, {}};
        // UTF-16 needs at most two bytes for each UTF-8 byte, and two more hold the terminator.
        value.data.reserve(quoted->first.size() * 2 + 2);
        AppendUtf16Le(value.data, quoted->first);
        value.data.push_back(0);
        value.data.push_back(0);
        return value;
    }
    if (data.starts_with("dword:")) {
        const auto number = ParseHexNumber(Trim(data.substr(6)), 8);
        if (!number) {
            return std::nullopt;
        }
        RegistryValue value{kRegDword, {}};
        // The text has the highest digit first but the data is kept low byte first:
        // `dword:000007d0` becomes D0 07 00 00.
        for (int i = 0; i < 4; ++i) {
            value.data.push_back(static_cast<std::uint8_t>(*number >> (8 * i)));
        }
        return value;
    }
    // A plain `hex:` is binary data; `hex(n):` names the type, itself in hexadecimal, so `hex(b):`
    // is type 11.
    std::uint32_t type = kRegBinary;
    if (data.starts_with("hex(")) {
        const std::size_t close = data.find("):");
        const auto number = close == std::string_view::npos
                                ? std::nullopt
                                : ParseHexNumber(data.substr(4, close - 4), 8);
        if (!number) {
            return std::nullopt;
        }
        type = *number;
        data.remove_prefix(close + 2);
    } else if (data.starts_with("hex:")) {
        data.remove_prefix(4);
    } else {
        return std::nullopt;
    }
    auto bytes = ParseHexBytes(data);
    if (!bytes) {
        return std::nullopt;
    }
    return RegistryValue{type, std::move(*bytes)};
}

// The counterpart of ParseQuoted: the two characters with a meaning inside quotes get a backslash,
// so reading the result back gives the same text.
std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// A REG_SZ that the quoted form can carry: whole UTF-16 units, one terminator at the end, and no
// line breaks.
std::optional<std::string> PrintableString(const RegistryValue& value) {
    const auto& data = value.data;
    if (data.size() < 2 || data.size() % 2 != 0 || data[data.size() - 1] != 0 ||
        data[data.size() - 2] != 0) {
        return std::nullopt;
    }
    std::vector<char16_t> units;
    // Stops short of the last two bytes, which were checked above to be the terminator.
    for (std::size_t i = 0; i + 2 < data.size(); i += 2) {
        const char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        // A quoted string is one line and gets a single terminator on reading, so text with an
        // inner NUL or a line break must go out as hex instead.
        if (unit == 0 || unit == u'\n' || unit == u'\r') {
            return std::nullopt;
        }
        units.push_back(unit);
    }
    return Utf16ToUtf8(units);
}

// Prefers the readable forms and falls back to hex, which can carry any type and length. A dword
// that does not have four bytes, or a string that cannot be quoted, thus keeps its type and bytes.
std::string FormatData(const RegistryValue& value) {
    char buffer[16];
    if (value.type == kRegDword && value.data.size() == 4) {
        // Only the top byte needs the cast: the others stay within int after their shift, while a
        // byte of 0x80 or more shifted by 24 would reach the sign bit.
        const std::uint32_t number = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
                                     (static_cast<std::uint32_t>(value.data[3]) << 24);
        std::snprintf(buffer, sizeof buffer, "dword:%08x", number);
        return buffer;
    }
    if (value.type == kRegSz) {
        if (const auto text = PrintableString(value)) {
            return Quote(*text);
        }
    }
    std::string out;
    if (value.type == kRegBinary) {
        out = "hex:";
    } else {
        std::snprintf(buffer, sizeof buffer, "hex(%x):", value.type);
        out = buffer;
    }
    for (std::size_t i = 0; i < value.data.size(); ++i) {
        // The comma goes before each byte but the first, so the list has no trailing comma.
        std::snprintf(buffer, sizeof buffer, i == 0 ? "%02x" : ",%02x", value.data[i]);
        out += buffer;
    }
    return out;
}

// Calls `take` with each logical line, trimmed, joining hex lists that an export wrapped with a
// trailing backslash. Lines are views into `text` unless they had to be joined.
template <typename Take>
void ForEachLogicalLine(std::string_view text, Take take) {
    std::string joined;
    bool continuing = false;
    // A trailing backslash counts as a continuation only on a quoted name with hex data; on other
    // lines it is left as part of the text.
    const auto continues = [](std::string_view line) {
        return !line.empty() && line.back() == '\\' && line.front() == '"' &&
               line.find("=hex") != std::string_view::npos;
    };
    std::size_t start = 0;
    // After a final newline start equals the text size, which gives one last empty line; the next
    // start lies beyond the size and ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = Trim(text.substr(start, end - start));
        start = end + 1;
        if (continuing) {
            joined += line;
        } else if (continues(line)) {
            joined.assign(line);
        } else {
            take(line);
            continue;
        }
        // Tests the joined text, not the new piece, because a follow-on piece has neither the
        // opening quote nor `=hex`. So `"Font"=hex:f3,ff,\` followed by `ff,ff` is delivered as
        // `"Font"=hex:f3,ff,ff,ff`.
        continuing = continues(joined);
        if (continuing) {
            joined.pop_back();
        } else {
            take(std::string_view(joined));
            joined.clear();
        }
    }
    // The text ended on a backslash: what was gathered so far is still delivered.
    if (continuing) {
        take(std::string_view(joined));
    }
}

std::string Folded(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) {
        c = LowerAscii(c);
    }
    return folded;
}

}  // namespace

RegistryValue StringValue(std::string_view text) {
    RegistryValue value{kRegSz, {}};
    AppendUtf16Le(value.data, text);
    value.data.push_back(0);
    value.data.push_back(0);
    return value;
}

// Reads up to the first NUL, or to the end of the data when there is none, so a string stored
// without a terminator is accepted. Empty data gives an empty string, while another type or an odd
// length gives no value.
std::optional<std::string> TextOfString(const RegistryValue& value) {
    if (value.type != kRegSz || value.data.size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<char16_t> units;
    for (std::size_t i = 0; i + 1 < value.data.size(); i += 2) {
        const char16_t unit = static_cast<char16_t>(value.data[i] | (value.data[i + 1] << 8));
        if (unit == 0) {
            break;
        }
        units.push_back(unit);
    }
    return Utf16ToUtf8(units);
}

CRegistryDocument CRegistryDocument::Parse(std::string_view bytes) {
    CRegistryDocument document;
    // Must live as long as the loop below, since text may be a view into it.
    std::string converted;
    const std::string_view text = DecodeFile(bytes, converted);
    Key* current = nullptr;
    ForEachLogicalLine(text, [&](std::string_view view) {
        if (view.starts_with('[')) {
            current = nullptr;
            if (view.size() >= 2 && view.back() == ']' && !view.starts_with("[-")) {
                const std::string_view path = TrimmedKeyPath(view.substr(1, view.size() - 2));
                if (!path.empty()) {
                    // The pointer is used only until the next section line. Nothing in between
                    // adds a key, so the list cannot grow under it.
                    current = &document.KeyFor(path);
                }
            }
            return;
        }
        if (current == nullptr) {
            return;  // header, comments, junk, or values of a deleted or broken key
        }
        std::string name;
        std::string_view rest;
        if (view.starts_with('@')) {
            // `@` is the key's default value; it is kept under the empty name, which Format turns
            // back into `@`.
            rest = view.substr(1);
        } else if (auto quoted = ParseQuoted(view)) {
            name = std::move(quoted->first);
            rest = quoted->second;
        } else {
            return;
        }
        rest = Trim(rest);
        if (!rest.starts_with('=')) {
            return;
        }
        if (auto value = ParseData(rest.substr(1))) {
            // When a name occurs twice in a key the later value wins, but it keeps the place and
            // spelling of the first.
            SetIn(*current, name, std::move(*value));
        }
    });
    return document;
}

// Writes keys and values in the order in which they were first added, so saving does not reshuffle
// the file. The output is UTF-8 even when the input was UTF-16.
std::string CRegistryDocument::Format() const {
    std::ostringstream out;
    out << kHeader << "\n";
    for (const Key& key : m_keys) {
        out << "\n[" << key.path << "]\n";
        for (const NamedValue& named : key.values) {
            out << (named.name.empty() ? std::string("@") : Quote(named.name)) << "="
                << FormatData(named.value) << "\n";
        }
    }
    return out.str();
}

const CRegistryDocument::Key* CRegistryDocument::FindKey(std::string_view keyPath) const {
    const auto found = m_keyIndex.find(Folded(TrimmedKeyPath(keyPath)));
    return found == m_keyIndex.end() ? nullptr : &m_keys[found->second];
}

CRegistryDocument::Key* CRegistryDocument::FindKey(std::string_view keyPath) {
    // Reuses the const lookup; the object itself is not const here, so the cast only restores the
    // access the caller already had.
    return const_cast<Key*>(std::as_const(*this).FindKey(keyPath));
}

CRegistryDocument::Key& CRegistryDocument::KeyFor(std::string_view keyPath) {
    keyPath = TrimmedKeyPath(keyPath);
    // The index entry takes the position that the new key is about to get, so the append must
    // follow at once. Sections that differ only in case or a trailing backslash share an entry and
    // merge into the first.
    const auto [found, added] = m_keyIndex.try_emplace(Folded(keyPath), m_keys.size());
    if (added) {
        m_keys.push_back({std::string(keyPath), {}, {}});
    }
    return m_keys[found->second];
}

bool CRegistryDocument::HasKey(std::string_view keyPath) const {
    return FindKey(keyPath) != nullptr;
}

void CRegistryDocument::AddKey(std::string_view keyPath) {
    KeyFor(keyPath);
}

const RegistryValue* CRegistryDocument::Find(std::string_view keyPath,
                                             std::string_view name) const {
    const Key* key = FindKey(keyPath);
    if (key == nullptr) {
        return nullptr;
    }
    const auto found = key->index.find(Folded(name));
    // Points into the document, so it must not be kept across a change to it; CRegistryKey::Query
    // hands out a copy for that reason.
    return found == key->index.end() ? nullptr : &key->values[found->second].value;
}

void CRegistryDocument::SetIn(Key& key, std::string_view name, RegistryValue value) {
    // Works like KeyFor, one level down: a known name has its data replaced in place, a new one
    // goes to the end.
    const auto [found, added] = key.index.try_emplace(Folded(name), key.values.size());
    if (added) {
        key.values.push_back({std::string(name), std::move(value)});
    } else {
        key.values[found->second].value = std::move(value);
    }
}

void CRegistryDocument::Set(std::string_view keyPath, std::string_view name, RegistryValue value) {
    SetIn(KeyFor(keyPath), name, std::move(value));
}

CRegistryKey::CRegistryKey(std::filesystem::path file, std::string keyPath,
                           CRegistryDocument document)
    : m_file(std::move(file)), m_keyPath(std::move(keyPath)), m_document(std::move(document)) {}

std::unique_ptr<CRegistryKey> CRegistryKey::Open(const std::filesystem::path& file,
                                                 std::string keyPath, Access access) {
    const bool writing = access == Access::ReadWrite;
    std::error_code error;
    const std::filesystem::path folder = file.parent_path();
    if (!folder.empty()) {
        // As the registry creates a key that it opens; only a write needs the folder.
        std::filesystem::create_directories(folder, error);
        // create_directories reports no error for a folder that already exists, so permission to
        // create files in it is tested separately. A read goes on regardless.
        if (writing && (error || ::access(folder.c_str(), W_OK | X_OK) != 0)) {
            return nullptr;
        }
    }
    RegularFileRead read = ReadRegularFile(file, kMaxStoreBytes);
    // For writing, an oversized store is moved aside under a `.bad` name, replacing an earlier
    // one, and the save starts from an empty document. A read leaves the file where it is and
    // fails below.
    if (read.result == RegularFileRead::Result::TooLarge && writing) {
        std::filesystem::path aside = file;
        aside += ".bad";
        if (::rename(file.c_str(), aside.c_str()) != 0) {
            return nullptr;
        }
        read = RegularFileRead{RegularFileRead::Result::Missing, {}};
    }
    // A missing file is not a failure: its empty text parses to an empty document. A file without
    // write permission is turned down now, before the caller sets values that could not be saved.
    if (read.result == RegularFileRead::Result::Refused ||
        read.result == RegularFileRead::Result::TooLarge ||
        (writing && read.result == RegularFileRead::Result::Read &&
         ::access(file.c_str(), W_OK) != 0)) {
        return nullptr;
    }
    CRegistryDocument document = CRegistryDocument::Parse(read.bytes);
    read.bytes = std::string();  // the document holds what it needs
    // Makes sure that the key exists in the document. This does not set m_changed, so opening a
    // key does not by itself cause a write.
    document.AddKey(keyPath);
    return std::unique_ptr<CRegistryKey>(
        new CRegistryKey(file, std::move(keyPath), std::move(document)));
}

std::optional<RegistryValue> CRegistryKey::Query(std::string_view name) const {
    const RegistryValue* value = m_document.Find(m_keyPath, name);
    return value ? std::optional<RegistryValue>(*value) : std::nullopt;
}

void CRegistryKey::Set(std::string_view name, RegistryValue value) {
    m_document.Set(m_keyPath, name, std::move(value));
    // Set even when the new value equals the old one, so any Set leads to a write at Close.
    m_changed = true;
}

void CRegistryKey::SetDword(std::string_view name, std::uint32_t value) {
    RegistryValue dword{kRegDword, {}};
    // The same low-byte-first layout that ParseData builds, which lets FormatData write the value
    // in `dword:` form.
    for (int i = 0; i < 4; ++i) {
        dword.data.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    Set(name, std::move(dword));
}

bool CRegistryKey::Close() {
    // With nothing set the file is left as it is, including comments and other lines that the
    // parser skipped.
    if (!m_changed) {
        return true;
    }
    // Values read in a short form (one-digit hex bytes, UTF-16 text, a string with NUL bytes
    // kept as hex) can come out longer than they went in: a store written past the limit would
    // be refused at the next start and every setting lost, so the old file stays instead.
    const std::string text = m_document.Format();
    if (text.size() > kMaxStoreBytes) {
        return false;
    }
    m_changed = false;
    return WriteFileAtomically(m_file, text);
}

}  // namespace verbamatic
