#include "WordParser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>

#include "GbkScan.h"

namespace verbamatic {

namespace {

constexpr char kEndOfFile = 0x1A;  // Ctrl-Z: nothing after it belongs to the library

struct Marker {
    char letter;
    std::size_t start = std::string_view::npos;  // index of the field's first byte
};

constexpr std::array<char, 256> MakePhoneticTable() {
    std::array<char, 256> table{};
    for (int i = 0; i < 256; ++i) {
        table[i] = static_cast<char>(i);
    }
    table['\''] = '`';
    constexpr std::string_view digits = "CBEQWTF\\NA";  // letters for '0'..'9'
    for (int d = 0; d < 10; ++d) {
        table['0' + d] = digits[d];
    }
    return table;
}

constexpr std::array<char, 256> kPhoneticTable = MakePhoneticTable();

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

CWordParser::CWordParser() = default;
CWordParser::~CWordParser() = default;

void CWordParser::ConvertPhoneticInPlace(std::span<char> text) {
    for (char& c : text) {
        c = kPhoneticTable[static_cast<unsigned char>(c)];
    }
}

std::string CWordParser::ConvertPhonetic(std::string_view text) {
    std::string result(text);
    ConvertPhoneticInPlace(result);
    return result;
}

std::optional<WordEntry> CWordParser::ParseLine(std::span<char> line) {
    auto entry = LocateFields(std::string_view(line.data(), line.size()));
    if (entry && !entry->phonetic.empty()) {
        ConvertPhoneticInPlace(
            line.subspan(entry->phonetic.data() - line.data(), entry->phonetic.size()));
    }
    return entry;
}

std::optional<WordEntry> CWordParser::LocateFields(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::array<Marker, 3> markers{{{'W'}, {'T'}, {'M'}}};
    // Every counted "[" (a marker or not) ends the field before it, so one walk over the
    // brackets finds both the first occurrence of each marker and where each field stops.
    std::array<std::size_t, 3> ends{text.size(), text.size(), text.size()};
    Marker* open = nullptr;
    for (std::size_t bracket = gbk::FindAscii(text, '['); bracket != std::string_view::npos;
         bracket = gbk::FindAscii(text, '[', bracket + 1)) {
        if (open != nullptr) {
            ends[open - markers.data()] = bracket;
            open = nullptr;
        }
        if (bracket + 2 < text.size() && text[bracket + 2] == ']') {
            for (Marker& marker : markers) {
                if (marker.letter == text[bracket + 1] && marker.start == std::string_view::npos) {
                    marker.start = bracket + 3;
                    open = &marker;
                }
            }
        }
    }
    const auto field = [&](int index) -> std::string_view {
        const Marker& marker = markers[index];
        if (marker.start == std::string_view::npos) {
            return {};
        }
        return text.substr(marker.start, ends[index] - marker.start);
    };
    if (markers[0].start == std::string_view::npos) {
        return WordEntry{text, {}, {}};
    }
    return WordEntry{field(0), field(1), field(2)};
}

void CWordParser::Release() {
    m_count = 0;
    m_lineStarts = nullptr;
    m_lineBlock.Release();
    m_text.Release();
    m_textSize = 0;
}

bool CWordParser::Load(const std::string& path) {
    // O_NONBLOCK keeps a FIFO in the library folder from hanging the open; only regular files
    // are libraries.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    m_loadError = file.get() >= 0 ? 0 : errno;
    struct stat info {};
    if (m_loadError == 0 && ::fstat(file.get(), &info) != 0) {
        m_loadError = errno;
    } else if (m_loadError == 0 && !S_ISREG(info.st_mode)) {
        m_loadError = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    }
    m_loaded = m_loadError == 0;
    m_cursor = 0;
    Release();
    if (!m_loaded) {
        return false;
    }
    // A read error part-way through rejects the whole file: playing half a library without a
    // word of warning would look like a library that silently lost its tail.
    errno = 0;
    if (!ReadFile(file.get(), static_cast<std::size_t>(info.st_size)) || !TakeEncoding() ||
        !BuildItems()) {
        m_loadError = errno != 0 ? errno : EIO;
        m_loaded = false;
        Release();
        return false;
    }
    return true;
}

bool CWordParser::TakeEncoding() {
    std::string_view text(m_text.data(), m_textSize);
    m_encoding = DetectLibraryEncoding(text);
    if (m_encoding == LibraryEncoding::Gbk) {
        return true;  // byte for byte, as libraries always were
    }
    if (m_encoding != LibraryEncoding::Utf8) {
        text.remove_prefix(3);
    }
    PageBuffer converted;
    std::size_t size = 0;
    if (!ConvertUtf8Library(text, converted, size,
                            m_encoding == LibraryEncoding::Utf8WithBomAndBadBytes)) {
        return false;
    }
    m_text = std::move(converted);
    m_textSize = size;
    return true;
}

bool CWordParser::ReadFile(int fd, std::size_t expectedSize) {
    // Offsets are 32-bit; a vocabulary file of 4 GiB is far beyond any real library.
    constexpr std::size_t kLimit = std::numeric_limits<std::uint32_t>::max();
    // One byte more than the file's size lets the loop see the end without a second buffer.
    if (expectedSize >= kLimit || !m_text.Allocate(expectedSize + 1)) {
        return false;
    }
    std::size_t size = 0;
    for (;;) {
        if (size == m_text.size()) {
            // The file grew while we read it.
            if (size >= kLimit / 2 || !m_text.Grow(size * 2)) {
                return false;
            }
        }
        const ssize_t got = ::read(fd, m_text.data() + size, m_text.size() - size);
        if (got == 0) {
            break;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        size += static_cast<std::size_t>(got);
    }
    m_textSize = size;
    return true;
}

std::string_view CWordParser::LineAt(std::size_t start, std::size_t* next) const {
    const char* const base = m_text.data();
    const void* newline = std::memchr(base + start, '\n', m_textSize - start);
    std::size_t end = newline ? static_cast<const char*>(newline) - base : m_textSize;
    if (next != nullptr) {
        *next = end + 1;
    }
    if (newline && end > start && base[end - 1] == '\r') {
        --end;  // CR LF ends a line; a lone CR elsewhere is an ordinary character
    }
    return std::string_view(base + start, end - start);
}

bool CWordParser::BuildItems() {
    char* const base = m_text.data();
    if (const void* stop = std::memchr(base, kEndOfFile, m_textSize)) {
        m_textSize = static_cast<const char*>(stop) - base;
    }
    std::size_t lines = 1;
    for (const char* p = base;
         (p = static_cast<const char*>(std::memchr(p, '\n', base + m_textSize - p))); ++p) {
        ++lines;
    }
    if (!m_lineBlock.Allocate(lines * sizeof(std::uint32_t))) {
        return false;
    }
    m_lineStarts = reinterpret_cast<std::uint32_t*>(m_lineBlock.data());

    for (std::size_t start = 0, next = 0; start < m_textSize; start = next) {
        const std::string_view line = LineAt(start, &next);
        if (ParseLine(std::span<char>(base + start, line.size()))) {
            m_lineStarts[m_count++] = static_cast<std::uint32_t>(start);
        }
    }
    return true;
}

WordEntry CWordParser::EntryAt(std::uint32_t index) const {
    return *LocateFields(LineAt(m_lineStarts[index]));
}

std::uint32_t CWordParser::GetPosition() const {
    const std::uint32_t cursor = m_cursor.load();
    return cursor < m_count ? cursor + 1 : m_count;
}

bool CWordParser::Seek(std::uint32_t position) {
    if (position == 0 || position > m_count) {
        return false;
    }
    m_cursor.store(position - 1);
    return true;
}

std::optional<WordEntry> CWordParser::Next(std::uint32_t* position) {
    std::uint32_t cursor = m_cursor.load();
    do {
        if (cursor >= m_count) {
            return std::nullopt;
        }
    } while (!m_cursor.compare_exchange_weak(cursor, cursor + 1));
    if (position != nullptr) {
        *position = cursor + 1;
    }
    return EntryAt(cursor);
}

void CWordParser::Unload() {
    if (!m_loaded) {
        return;
    }
    m_loaded = false;
    Release();
}

}  // namespace verbamatic
