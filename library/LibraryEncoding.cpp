#include "LibraryEncoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "PageBuffer.h"

namespace verbamatic {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Length of the run of ASCII bytes at `p` (up to `end`), eight bytes at a time: most of a library
// is ASCII words, markers and line ends.
std::size_t AsciiRun(const unsigned char* p, const unsigned char* end) {
    const unsigned char* q = p;
    while (end - q >= 8) {
        std::uint64_t word;
        std::memcpy(&word, q, 8);
        if ((word & 0x8080808080808080ULL) != 0) {
            break;
        }
        q += 8;
    }
    while (q < end && *q < 0x80) {
        ++q;
    }
    return static_cast<std::size_t>(q - p);
}

// The length of the valid UTF-8 character at `p` (shortest form, no surrogates, up to U+10FFFF)
// with its code point, or 0 when the bytes there are no such character. `*p` is not ASCII.
inline int DecodeMultiByte(const unsigned char* p, const unsigned char* end, char32_t& code) {
    const unsigned char lead = *p;
    // Chinese first: three bytes with a lead that allows any continuation bytes.
    if (lead >= 0xE1 && lead <= 0xEC && end - p >= 3 && (p[1] & 0xC0) == 0x80 &&
        (p[2] & 0xC0) == 0x80) {
        code = static_cast<char32_t>((lead & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
        return 3;
    }
    int extra = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (end - p <= extra || p[1] < low || p[1] > high) {
        return 0;
    }
    code = (code << 6) | (p[1] & 0x3F);
    for (int k = 2; k <= extra; ++k) {
        if (p[k] < 0x80 || p[k] > 0xBF) {
            return 0;
        }
        code = (code << 6) | (p[k] & 0x3F);
    }
    return extra + 1;
}

// Whether `text` is valid UTF-8; `multiByte` tells whether it held anything but ASCII.
bool IsValidUtf8(std::string_view text, bool& multiByte) {
    multiByte = false;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    while (p < end) {
        p += AsciiRun(p, end);
        if (p == end) {
            break;
        }
        char32_t code = 0;
        const int length = DecodeMultiByte(p, end, code);
        if (length == 0) {
            return false;
        }
        multiByte = true;
        p += length;
    }
    return true;
}

// GB18030 for every character of the Basic Multilingual Plane, found once by asking iconv about
// all of them together: per character, a table look-up is some twenty times faster than iconv.
// 0 where iconv had no answer.
class CGb18030Table {
public:
    static const CGb18030Table* Get() {
        static const CGb18030Table* const table = [] {
            auto* built = new CGb18030Table;  // lives as long as the process
            if (!built->Build()) {
                delete built;
                return static_cast<CGb18030Table*>(nullptr);
            }
            return built;
        }();
        return table;
    }

    // Two-byte results, first byte lowest, 0 where there is none.
    const std::uint16_t* Pairs() const { return m_pairs.data(); }
    // The bytes, first byte lowest: two when the result is at most 0xFFFF, else four.
    std::uint32_t Lookup(char32_t code) const {
        const std::uint16_t pair = m_pairs[code];
        return pair != 0 ? pair : m_others[code];
    }

private:
    static bool IsSurrogate(char32_t code) { return code >= 0xD800 && code <= 0xDFFF; }

    bool Build() {
        m_pairs.assign(0x10000, 0);
        m_others.assign(0x10000, 0);
        std::vector<char32_t> codes;
        std::vector<std::size_t> starts;  // where each code's UTF-8 starts in `utf8`
        std::string utf8;
        utf8.reserve(0x10000 * 3);
        for (char32_t code = 0x80; code < 0x10000; ++code) {
            if (IsSurrogate(code)) {
                continue;
            }
            codes.push_back(code);
            starts.push_back(utf8.size());
            if (code < 0x800) {
                utf8 += static_cast<char>(0xC0 | (code >> 6));
            } else {
                utf8 += static_cast<char>(0xE0 | (code >> 12));
                utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            }
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
        starts.push_back(utf8.size());
        const iconv_t converter = iconv_open("GB18030", "UTF-8");
        if (converter == reinterpret_cast<iconv_t>(-1)) {
            return false;
        }
        std::string gb(utf8.size() * 2, '\0');
        char* in = utf8.data();
        std::size_t inLeft = utf8.size();
        std::size_t next = 0;  // the first code whose bytes are not yet taken from `gb`
        bool built = true;
        while (built && next < codes.size()) {
            char* out = gb.data();
            std::size_t outLeft = gb.size();
            const bool whole = iconv(converter, &in, &inLeft, &out, &outLeft) !=
                               static_cast<std::size_t>(-1);
            if (!whole && errno != EILSEQ) {
                built = false;
                break;
            }
            // Codes up to where iconv stopped came out as two or four bytes each, the four-byte
            // ones with a digit second.
            const std::size_t stop = static_cast<std::size_t>(in - utf8.data());
            const std::size_t produced = gb.size() - outLeft;
            std::size_t at = 0;
            for (; next < codes.size() && starts[next] < stop; ++next) {
                const auto byte = [&](std::size_t k) {
                    return at + k < produced
                               ? static_cast<std::uint32_t>(static_cast<unsigned char>(gb[at + k]))
                               : 0u;
                };
                const bool fourBytes = byte(1) >= 0x30 && byte(1) <= 0x39;
                if (byte(0) < 0x81 || (fourBytes && byte(3) == 0)) {
                    built = false;
                    break;
                }
                if (fourBytes) {
                    m_others[codes[next]] = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
                } else {
                    m_pairs[codes[next]] = static_cast<std::uint16_t>(byte(0) | byte(1) << 8);
                }
                at += fourBytes ? 4 : 2;
            }
            if (!whole && built) {
                // A code iconv has no GB18030 for (a few private-use ones): left at 0, and a
                // library that holds one is converted by iconv itself.
                in = utf8.data() + starts[next + 1];
                inLeft = utf8.size() - starts[next + 1];
                ++next;
            }
        }
        iconv_close(converter);
        return built;
    }

    // Two tables, so that the one for Chinese (two bytes each) is small enough to stay in the
    // processor's cache.
    std::vector<std::uint16_t> m_pairs;
    std::vector<std::uint32_t> m_others;
};

// GB18030 of a character beyond the Basic Multilingual Plane: four bytes, counted on from
// 0x90308130 for U+10000.
std::uint32_t Gb18030Beyond(char32_t code) {
    std::uint32_t linear = code - 0x10000;
    const std::uint32_t b4 = 0x30 + linear % 10;
    linear /= 10;
    const std::uint32_t b3 = 0x81 + linear % 126;
    linear /= 126;
    const std::uint32_t b2 = 0x30 + linear % 10;
    const std::uint32_t b1 = 0x90 + linear / 10;
    return b1 | b2 << 8 | b3 << 16 | b4 << 24;
}

}  // namespace

LibraryEncoding DetectLibraryEncoding(std::string_view text) {
    bool multiByte = false;
    if (text.starts_with(kByteOrderMark)) {
        return IsValidUtf8(text.substr(kByteOrderMark.size()), multiByte)
                   ? LibraryEncoding::Utf8WithBom
                   : LibraryEncoding::Utf8WithBomAndBadBytes;
    }
    return IsValidUtf8(text, multiByte) && multiByte ? LibraryEncoding::Utf8 : LibraryEncoding::Gbk;
}

const char* LibraryEncodingName(LibraryEncoding encoding) {
    switch (encoding) {
        case LibraryEncoding::Gbk:
            return "GBK";
        case LibraryEncoding::Utf8:
            return "UTF-8";
        case LibraryEncoding::Utf8WithBom:
            return "UTF-8 with byte-order mark";
        case LibraryEncoding::Utf8WithBomAndBadBytes:
            return "UTF-8 with byte-order mark, bytes that are not UTF-8 replaced";
    }
    return "?";
}

bool ConvertUtf8Library(std::string_view text, PageBuffer& out, std::size_t& written,
                        bool replaceBadBytes) {
    // A character takes at most twice its UTF-8 length in GB18030 (two bytes become four), a
    // replaced byte four; one byte more leaves the reader its room to find the end.
    if (!out.Allocate(text.size() * (replaceBadBytes ? 4 : 2) + 1)) {
        return false;
    }
    const iconv_t converter = iconv_open("GB18030", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    constexpr std::string_view kReplacement = "\x84\x31\xA4\x37";  // U+FFFD in GB18030
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* target = out.data();
    std::size_t outLeft = out.size() - 1;
    bool converted = true;
    while (inLeft != 0) {
        if (iconv(converter, &in, &inLeft, &target, &outLeft) != static_cast<std::size_t>(-1)) {
            continue;
        }
        if (!replaceBadBytes || (errno != EILSEQ && errno != EINVAL) ||
            outLeft < kReplacement.size()) {
            converted = false;
            break;
        }
        kReplacement.copy(target, kReplacement.size());
        target += kReplacement.size();
        outLeft -= kReplacement.size();
        ++in;
        --inLeft;
    }
    iconv_close(converter);
    if (!converted || inLeft != 0) {
        return false;
    }
    written = static_cast<std::size_t>(target - out.data());
    return true;
}


Utf8InPlace ConvertUtf8LibraryInPlace(PageBuffer& buffer, std::size_t offset, std::size_t& size) {
    const CGb18030Table* table = CGb18030Table::Get();
    if (table == nullptr) {
        return Utf8InPlace::Failed;
    }
    const std::uint16_t* const pairs = table->Pairs();
    auto* const base = reinterpret_cast<unsigned char*>(buffer.data());
    const unsigned char* read = base + offset;
    const unsigned char* const end = base + size;
    unsigned char* write = base;
    bool multiByte = false;
    // Until the first character other than ASCII, `write` is `read` and the buffer untouched.
    const auto notUtf8 = [&] {
        return !multiByte && write == read ? Utf8InPlace::NotUtf8 : Utf8InPlace::NotUtf8Spoilt;
    };
    while (read < end) {
        // ASCII moves down eight bytes at a time; each word is read whole before it is written,
        // so the overlap does no harm.
        while (end - read >= 8) {
            std::uint64_t word;
            std::memcpy(&word, read, 8);
            if ((word & 0x8080808080808080ULL) != 0) {
                break;
            }
            std::memcpy(write, &word, 8);
            read += 8;
            write += 8;
        }
        while (read < end && *read < 0x80) {
            *write++ = *read++;
        }
        // A run of Chinese: three bytes in, two out, for as long as it lasts. (The table is held
        // in a local: every byte written could alias it otherwise, and it would be read anew.)
        while (end - read >= 3 && read[0] >= 0xE1 && read[0] <= 0xEC &&
               (read[1] & 0xC0) == 0x80 && (read[2] & 0xC0) == 0x80) {
            const std::uint16_t pair = pairs[(read[0] & 0x0F) << 12 | (read[1] & 0x3F) << 6 |
                                             (read[2] & 0x3F)];
            if (pair == 0) {
                break;  // four bytes in GB18030: the general path below
            }
            write[0] = static_cast<unsigned char>(pair);
            write[1] = static_cast<unsigned char>(pair >> 8);
            write += 2;
            read += 3;
            multiByte = true;
        }
        if (read == end) {
            break;
        }
        if (*read < 0x80) {
            continue;
        }
        char32_t code = 0;
        const int length = DecodeMultiByte(read, end, code);
        if (length == 0) {
            return notUtf8();
        }
        const std::uint32_t gb = code < 0x10000 ? table->Lookup(code) : Gb18030Beyond(code);
        const int gbLength = gb > 0xFFFF ? 4 : 2;
        if (gb == 0 || write + gbLength > read + length) {
            // A character that grows (a Latin letter with an accent, say) would overwrite text
            // not yet read, or one the table lacks: iconv converts the rest into a buffer of its
            // own, at most twice as long.
            const std::size_t done = static_cast<std::size_t>(write - base);
            const std::string_view rest(reinterpret_cast<const char*>(read),
                                        static_cast<std::size_t>(end - read));
            PageBuffer converted;
            std::size_t restSize = 0;
            if (!ConvertUtf8Library(rest, converted, restSize)) {
                bool restMultiByte = false;
                return IsValidUtf8(rest, restMultiByte) ? Utf8InPlace::Failed : notUtf8();
            }
            if (!buffer.Grow(done + restSize + 1)) {
                return Utf8InPlace::Failed;
            }
            std::memcpy(buffer.data() + done, converted.data(), restSize);
            size = done + restSize;
            return Utf8InPlace::Converted;
        }
        multiByte = true;
        for (int k = 0; k < gbLength; ++k) {
            *write++ = static_cast<unsigned char>(gb >> (8 * k));
        }
        read += length;
    }
    if (!multiByte && offset == 0) {
        return Utf8InPlace::AsciiOnly;
    }
    size = static_cast<std::size_t>(write - base);
    return Utf8InPlace::Converted;
}

}  // namespace verbamatic
