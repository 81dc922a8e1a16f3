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
    if (line.empty()) {
        return std::nullopt;
    }
    const std::string_view text(line.data(), line.size());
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
    WordEntry entry{field(0), field(1), field(2)};
    if (!entry.phonetic.empty()) {
        ConvertPhoneticInPlace(
            line.subspan(entry.phonetic.data() - line.data(), entry.phonetic.size()));
    }
    return entry;
}

void CWordParser::Release() {
    m_count = 0;
    m_items.clear();
    m_items.shrink_to_fit();
    m_phonetics.clear();
    m_phonetics.shrink_to_fit();
    m_text.reset();
    m_textSize = 0;
}

bool CWordParser::Load(const std::string& path) {
    // O_NONBLOCK keeps a FIFO in the library folder from hanging the open; only regular files
    // are libraries.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    m_loaded = file.get() >= 0 && ::fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode);
    m_cursor = 0;
    Release();
    if (!m_loaded) {
        return false;
    }
    // A read error part-way through rejects the whole file: playing half a library without a
    // word of warning would look like a library that silently lost its tail.
    if (!ReadFile(file.get(), static_cast<std::size_t>(info.st_size))) {
        m_loaded = false;
        Release();
        return false;
    }
    BuildItems();
    return true;
}

bool CWordParser::ReadFile(int fd, std::size_t expectedSize) {
    // Offsets are 32-bit; a vocabulary file of 4 GiB is far beyond any real library.
    constexpr std::size_t kLimit = std::numeric_limits<std::uint32_t>::max();
    std::size_t capacity = expectedSize + 1;
    if (capacity > kLimit) {
        return false;
    }
    // Not value-initialised: the read overwrites the bytes at once.
    auto buffer = std::unique_ptr<char[]>(new char[capacity]);
    std::size_t size = 0;
    for (;;) {
        if (size == capacity) {
            // The file grew while we read it.
            if (capacity > kLimit / 2) {
                return false;
            }
            auto bigger = std::unique_ptr<char[]>(new char[capacity * 2]);
            std::memcpy(bigger.get(), buffer.get(), size);
            buffer = std::move(bigger);
            capacity *= 2;
        }
        const ssize_t got = ::read(fd, buffer.get() + size, capacity - size);
        if (got == 0) {
            break;
        }
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return false;
        }
        size += static_cast<std::size_t>(got);
    }
    m_text = std::move(buffer);
    m_textSize = size;
    return true;
}

void CWordParser::BuildItems() {
    char* const base = m_text.get();
    std::size_t size = m_textSize;
    if (const void* stop = std::memchr(base, kEndOfFile, size)) {
        size = static_cast<const char*>(stop) - base;
    }
    std::size_t lines = 1;
    for (const char* p = base; (p = static_cast<const char*>(std::memchr(p, '\n', base + size - p)));
         ++p) {
        ++lines;
    }
    m_items.reserve(lines);

    std::size_t start = 0;
    while (start < size) {
        const void* newline = std::memchr(base + start, '\n', size - start);
        const std::size_t next = newline ? static_cast<const char*>(newline) - base + 1 : size;
        std::size_t end = newline ? next - 1 : size;
        if (newline && end > start && base[end - 1] == '\r') {
            --end;  // CR LF ends a line; a lone CR elsewhere is an ordinary character
        }
        if (const auto entry = ParseLine(std::span<char>(base + start, end - start))) {
            const auto offset = [base](std::string_view field) {
                return static_cast<std::uint32_t>(field.data() - base);
            };
            const auto length = [](std::string_view field) {
                return static_cast<std::uint32_t>(field.size());
            };
            if (!entry->phonetic.empty()) {
                m_phonetics.push_back({static_cast<std::uint32_t>(m_items.size()),
                                       offset(entry->phonetic), length(entry->phonetic)});
            }
            m_items.push_back({offset(entry->word), length(entry->word), offset(entry->meaning),
                               length(entry->meaning)});
        }
        start = next;
    }
    m_items.shrink_to_fit();
    m_count = static_cast<std::uint32_t>(m_items.size());
}

WordEntry CWordParser::EntryAt(std::uint32_t index) const {
    const Item& item = m_items[index];
    const char* base = m_text.get();
    WordEntry entry{std::string_view(base + item.wordOffset, item.wordLength), {},
                    std::string_view(base + item.meaningOffset, item.meaningLength)};
    const auto phonetic =
        std::lower_bound(m_phonetics.begin(), m_phonetics.end(), index,
                         [](const Phonetic& p, std::uint32_t i) { return p.item < i; });
    if (phonetic != m_phonetics.end() && phonetic->item == index) {
        entry.phonetic = std::string_view(base + phonetic->offset, phonetic->length);
    }
    return entry;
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

std::optional<WordEntry> CWordParser::Next() {
    std::uint32_t cursor = m_cursor.load();
    do {
        if (cursor >= m_count) {
            return std::nullopt;
        }
    } while (!m_cursor.compare_exchange_weak(cursor, cursor + 1));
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
