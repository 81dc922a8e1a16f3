#include "LibraryEncoding.h"

#include <iconv.h>

#include <cerrno>

#include "PageBuffer.h"

namespace verbamatic {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Whether `text` is valid UTF-8 (shortest forms, no surrogates, up to U+10FFFF); `multiByte`
// tells whether it held anything but ASCII.
bool IsValidUtf8(std::string_view text, bool& multiByte) {
    multiByte = false;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        multiByte = true;
        int extra = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (end - p <= extra || p[1] < low || p[1] > high) {
            return false;
        }
        for (int k = 2; k <= extra; ++k) {
            if (p[k] < 0x80 || p[k] > 0xBF) {
                return false;
            }
        }
        p += extra + 1;
    }
    return true;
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

}  // namespace verbamatic
