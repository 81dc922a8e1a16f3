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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace verbamatic {

namespace {

constexpr char kEndOfFile = 0x1A;
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";  // Ctrl-Z: nothing after it belongs to the library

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

// Splits a line by its markers. `nextBracket(from)` gives the first "[" at a character boundary
// at or after `from` (itself a boundary), or npos.
template <typename NextBracket>
std::optional<WordEntry> LocateFieldsWith(std::string_view text, NextBracket nextBracket) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::array<Marker, 3> markers{{{'W'}, {'T'}, {'M'}}};
    // Every counted "[" (a marker or not) ends the field before it, so one walk over the
    // brackets finds both the first occurrence of each marker and where each field stops.
    std::array<std::size_t, 3> ends{text.size(), text.size(), text.size()};
    Marker* open = nullptr;
    for (std::size_t bracket = nextBracket(0); bracket != std::string_view::npos;
         bracket = nextBracket(bracket + 1)) {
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

// Calls `visit` with the index of every byte `a` or `b` in `data`, in order. Libraries are lines
// of some 30 to 50 bytes with two or three brackets each: looking at 16 bytes at a time for both
// at once beats a search call per line end and per bracket several times over.
template <typename Visit>
void ForEachOfTwoBytes(const char* data, std::size_t size, char a, char b, Visit visit) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i wantA = _mm_set1_epi8(a);
    const __m128i wantB = _mm_set1_epi8(b);
    for (; i + 16 <= size; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(chunk, wantA), _mm_cmpeq_epi8(chunk, wantB))));
        while (mask != 0) {
            visit(i + static_cast<std::size_t>(__builtin_ctz(mask)));
            mask &= mask - 1;
        }
    }
#endif
    for (; i < size; ++i) {
        if (data[i] == a || data[i] == b) {
            visit(i);
        }
    }
}

}  // namespace

CWordParser::CWordParser() = default;
CWordParser::~CWordParser() = default;

void CWordParser::ConvertPhoneticInPlace(std::span<char> text) {
    // Character by character: a UTF-8 library's IPA is held as GB18030, whose four-byte
    // characters carry digits in their second and fourth bytes (ə is 81 30 AC 35); mapped as
    // letters they would turn the transcription into other characters. GBK's two-byte
    // characters never have a digit or an apostrophe as their second byte.
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x81 || byte == 0xFF || i + 1 >= text.size()) {
            text[i] = kPhoneticTable[byte];
            ++i;
        } else {
            const auto second = static_cast<unsigned char>(text[i + 1]);
            i += second >= 0x30 && second <= 0x39 ? 4 : 2;
        }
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
    return LocateFieldsWith(text, [&](std::size_t from) { return gbk::FindAscii(text, '[', from); });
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
    if (!ReadFile(file.get(), static_cast<std::size_t>(info.st_size)) || !TakeEncoding(file.get()) ||
        !BuildItems()) {
        m_loadError = errno != 0 ? errno : EIO;
        m_loaded = false;
        Release();
        return false;
    }
    return true;
}

bool CWordParser::TakeEncoding(int fd) {
    // Converting finds out on the way whether the file is UTF-8 at all, which saves a pass over
    // it; the rare file that looked like UTF-8 for a while is read again.
    const bool byteOrderMark = std::string_view(m_text.data(), m_textSize).starts_with(kUtf8Mark);
    const std::size_t offset = byteOrderMark ? kUtf8Mark.size() : 0;
    switch (ConvertUtf8LibraryInPlace(m_text, offset, m_textSize)) {
        case Utf8InPlace::Converted:
            m_encoding = byteOrderMark ? LibraryEncoding::Utf8WithBom : LibraryEncoding::Utf8;
            return true;
        case Utf8InPlace::AsciiOnly:
            m_encoding = LibraryEncoding::Gbk;
            return true;
        case Utf8InPlace::Failed:
            return false;
        case Utf8InPlace::NotUtf8Spoilt: {
            struct stat info {};
            if (::lseek(fd, 0, SEEK_SET) != 0 || ::fstat(fd, &info) != 0 ||
                !ReadFile(fd, static_cast<std::size_t>(info.st_size))) {
                return false;
            }
            break;
        }
        case Utf8InPlace::NotUtf8:
            break;
    }
    if (!byteOrderMark) {
        m_encoding = LibraryEncoding::Gbk;  // byte for byte, as libraries always were
        return true;
    }
    // After the mark the file is UTF-8 whatever follows; each bad byte is replaced.
    m_encoding = LibraryEncoding::Utf8WithBomAndBadBytes;
    PageBuffer converted;
    std::size_t size = 0;
    if (!ConvertUtf8Library(std::string_view(m_text.data(), m_textSize).substr(offset), converted,
                            size, true)) {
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
    // A guess from the size of a typical item; the table grows when a file has more.
    std::size_t capacity = m_textSize / 24 + 64;
    if (!m_lineBlock.Allocate(capacity * sizeof(std::uint32_t))) {
        return false;
    }
    m_lineStarts = reinterpret_cast<std::uint32_t*>(m_lineBlock.data());

    // The brackets of the line under way, as found; a line with more than fit here is split the
    // slow way.
    constexpr std::size_t kMaxBrackets = 16;
    std::array<std::size_t, kMaxBrackets> brackets{};
    std::size_t bracketCount = 0;
    std::size_t lineStart = 0;
    bool failed = false;
    const auto endLine = [&](std::size_t end, bool newline) {
        std::size_t length = end - lineStart;
        if (newline && length > 0 && base[end - 1] == '\r') {
            --length;  // CR LF ends a line; a lone CR elsewhere is an ordinary character
        }
        const std::string_view line(base + lineStart, length);
        std::optional<WordEntry> entry;
        if (bracketCount > kMaxBrackets) {
            entry = LocateFields(line);
        } else {
            std::size_t next = 0;
            entry = LocateFieldsWith(line, [&](std::size_t from) {
                for (; next < bracketCount; ++next) {
                    const std::size_t at = brackets[next] - lineStart;
                    if (at < from) {
                        continue;
                    }
                    if (at >= line.size()) {
                        break;
                    }
                    if (gbk::IsBoundary(line, from, at)) {
                        return at;
                    }
                    from = at + 1;  // a second byte: the character ends here
                }
                return std::string_view::npos;
            });
        }
        if (entry) {
            if (!entry->phonetic.empty()) {
                ConvertPhoneticInPlace(std::span<char>(
                    base + (entry->phonetic.data() - base), entry->phonetic.size()));
            }
            if (m_count == capacity) {
                capacity *= 2;
                if (!m_lineBlock.Grow(capacity * sizeof(std::uint32_t))) {
                    failed = true;
                    return;
                }
                m_lineStarts = reinterpret_cast<std::uint32_t*>(m_lineBlock.data());
            }
            m_lineStarts[m_count++] = static_cast<std::uint32_t>(lineStart);
        }
        lineStart = end + 1;
        bracketCount = 0;
    };
    ForEachOfTwoBytes(base, m_textSize, '\n', '[', [&](std::size_t at) {
        if (failed) {
            return;
        }
        if (base[at] == '\n') {
            endLine(at, true);
        } else if (bracketCount++ < kMaxBrackets) {
            brackets[bracketCount - 1] = at;
        }
    });
    if (!failed && lineStart < m_textSize) {
        endLine(m_textSize, false);  // the last line needs no line end
    }
    return !failed;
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
