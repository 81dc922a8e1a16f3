/*
 * Works out which encoding a text uses from its first bytes and turns its bytes into UTF-8 piece
 * by piece. Detection looks for a byte-order mark, then compares how many bytes UTF-8 and GB18030
 * each fail to read. Decode puts the bytes held back from the previous piece before the new ones
 * and passes them to the routine for the encoding, which may hold back a new cut-off tail. Pieces
 * must therefore come in file order, with `last` set on the final one, or a held-back tail never
 * reaches the output. Utf8SequenceLength is the one validity check behind UTF-8 detection, UTF-8
 * decoding and CodePointAt.
 */
#include "TextDecoder.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace verbamatic {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the UTF-8 sequence at `p` when it is valid and whole; 0 when it is invalid;
// -1 when it is valid so far but cut off by `end`.
int Utf8SequenceLength(const unsigned char* p, const unsigned char* end) {
    // The lead byte is read without a bounds check, so callers must pass `p` < `end`.
    const unsigned char lead = *p;
    if (lead < 0x80) {
        return 1;
    }
    int extra = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Only the second byte's range depends on the lead. C0 and C1 could only start overlong forms
    // and F5 upwards would pass U+10FFFF, so they fall through to 0. E0 and F0 raise the lower
    // bound against overlong forms, ED lowers the upper bound against surrogates (U+D800 would be
    // ED A0 80), and F4 stops at U+10FFFF.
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
        return 0;
    }
    for (int k = 1; k <= extra; ++k) {
        // Reached only while the bytes present all fit: E4 BD at the end gives -1, but E4 41 gives
        // 0.
        if (p + k >= end) {
            return -1;
        }
        const unsigned char lo = k == 1 ? low : 0x80;
        const unsigned char hi = k == 1 ? high : 0xBF;
        if (p[k] < lo || p[k] > hi) {
            return 0;
        }
    }
    return extra + 1;
}

std::uint64_t Utf8Errors(std::string_view text, bool wholeFile) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    std::uint64_t errors = 0;
    while (p < end) {
        const int size = Utf8SequenceLength(p, end);
        if (size > 0) {
            p += size;
            continue;
        }
        if (size < 0 && !wholeFile) {
            break;  // cut off by the end of the piece
        }
        ++errors;
        // Stepping one byte makes the continuation bytes after a broken lead count too, so text in
        // another encoding piles up errors quickly.
        ++p;
    }
    return errors;
}

// Bytes that are no GB18030 character: a lead byte 0x81–0xFE takes a second byte 0x40–0xFE
// (not 0x7F), or two more after a digit for the four-byte form.
std::uint64_t Gb18030Errors(std::string_view text, bool wholeFile) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    std::uint64_t errors = 0;
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        if (*p == 0x80 || *p == 0xFF) {
            ++errors;
            ++p;
            continue;
        }
        if (p + 1 >= end) {
            errors += wholeFile ? 1 : 0;
            break;
        }
        if (p[1] >= 0x40 && p[1] <= 0xFE && p[1] != 0x7F) {
            p += 2;
            continue;
        }
        if (p[1] >= 0x30 && p[1] <= 0x39) {
            // The four-byte form needs p[3]. A shorter tail may be completed by the next piece, so
            // it is an error only when the file ends here.
            if (p + 3 >= end) {
                errors += wholeFile ? 1 : 0;
                break;
            }
            if (p[2] >= 0x81 && p[2] <= 0xFE && p[3] >= 0x30 && p[3] <= 0x39) {
                p += 4;
                continue;
            }
        }
        // Only the lead is skipped: 81 30 41 42 gives one error, and the last three bytes are read
        // again as ASCII.
        ++errors;
        ++p;
    }
    return errors;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
    // The value is not checked, so callers must keep surrogates and values above U+10FFFF out, as
    // DecodeUtf16 does. U+653E takes the three-byte branch: 6, 14 and 3E (hex) become E6 94 BE.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char32_t CodePointAt(std::string_view text, std::size_t at, std::size_t* length) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + at;
    const auto* end = reinterpret_cast<const unsigned char*>(text.data()) + text.size();
    const int size = Utf8SequenceLength(p, end);
    // Invalid or cut-off bytes report length 1, so a caller's loop still advances. A real U+FFFD
    // in the text has length 3, which lets callers tell the two apart. `at` must be less than the
    // text's size.
    if (size <= 0) {
        if (length != nullptr) {
            *length = 1;
        }
        return 0xFFFD;
    }
    if (length != nullptr) {
        *length = static_cast<std::size_t>(size);
    }
    switch (size) {
        case 1:
            return p[0];
        case 2:
            return (char32_t(p[0] & 0x1F) << 6) | (p[1] & 0x3F);
        case 3:
            return (char32_t(p[0] & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        default:
            return (char32_t(p[0] & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) |
                   (char32_t(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
    }
}

TextEncoding DetectTextEncoding(std::string_view start, bool wholeFile) {
    if (start.starts_with("\xEF\xBB\xBF")) {
        return TextEncoding::Utf8WithBom;
    }
    if (start.starts_with("\xFF\xFE")) {
        return TextEncoding::Utf16Le;
    }
    if (start.starts_with("\xFE\xFF")) {
        return TextEncoding::Utf16Be;
    }
    // Each encoding's count of bytes it cannot read; the one that reads the text with fewer
    // wins. A UTF-8 file with one stray byte stays UTF-8 (its Chinese would all turn to other
    // characters as GBK), and GBK text hardly ever passes for UTF-8 for long.
    const std::uint64_t utf8 = Utf8Errors(start, wholeFile);
    if (utf8 == 0) {
        return TextEncoding::Utf8;
    }
    // A tie stays UTF-8. For the GBK bytes B7 C5 C6 FA, UTF-8 fails on all four and GB18030 on
    // none, so GB18030 wins.
    return Gb18030Errors(start, wholeFile) < utf8 ? TextEncoding::Gb18030 : TextEncoding::Utf8;
}

bool IsPlainAscii(std::string_view bytes) {
    // Empty input counts as ASCII, so an empty read never settles an undecided encoding in
    // CTextReader.
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

const char* TextEncodingName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8:
            return "UTF-8";
        case TextEncoding::Utf8WithBom:
            return "UTF-8 (BOM)";
        case TextEncoding::Utf16Le:
            return "UTF-16LE";
        case TextEncoding::Utf16Be:
            return "UTF-16BE";
        case TextEncoding::Gb18030:
            return "GB18030/GBK";
    }
    return "?";
}

std::size_t ByteOrderMarkSize(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8WithBom:
            return 3;
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
            return 2;
        default:
            return 0;
    }
}

CTextDecoder::CTextDecoder(TextEncoding encoding) : m_encoding(encoding) {
    if (encoding == TextEncoding::Gb18030) {
        const iconv_t handle = iconv_open("UTF-8", "GB18030");
        // iconv_open reports failure as -1, not null. It is tested before being stored because the
        // destructor closes whatever is not null.
        if (handle == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error("iconv cannot convert from GB18030");
        }
        m_iconv = handle;
    }
}

CTextDecoder::~CTextDecoder() {
    if (m_iconv != nullptr) {
        iconv_close(static_cast<iconv_t>(m_iconv));
    }
}

void CTextDecoder::Decode(std::string_view bytes, bool last, std::string& out) {
    // Declared outside the `if` because `bytes` may view it until the end of the call. The carry
    // is copied and cleared first, so the routines below can fill m_carry again while still
    // reading from `bytes`.
    std::string joined;
    if (!m_carry.empty()) {
        joined = m_carry;
        joined.append(bytes);
        m_carry.clear();
        bytes = joined;
    }
    switch (m_encoding) {
        case TextEncoding::Utf8:
        case TextEncoding::Utf8WithBom:
            DecodeUtf8(bytes, last, out);
            break;
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
            DecodeUtf16(bytes, last, out);
            break;
        case TextEncoding::Gb18030:
            DecodeGb18030(bytes, last, out);
            break;
    }
}

void CTextDecoder::DecodeUtf8(std::string_view bytes, bool last, std::string& out) {
    const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = begin + bytes.size();
    const auto* p = begin;
    const auto* run = p;  // start of the valid bytes not yet copied
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const int size = Utf8SequenceLength(p, end);
        if (size > 0) {
            p += size;
            continue;
        }
        // Valid bytes are copied in whole runs, so the run before the bad or cut-off byte has to
        // go out before anything else is appended.
        out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
        if (size < 0 && !last) {
            m_carry.assign(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
            return;
        }
        // One U+FFFD stands for one byte, and reading resumes at the very next: 41 E4 42 becomes
        // "A", U+FFFD, "B". On the last piece a cut-off E4 BD gives two.
        out += kReplacement;
        ++m_badBytes;
        ++p;
        run = p;
    }
    out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
}

void CTextDecoder::DecodeUtf16(std::string_view bytes, bool last, std::string& out) {
    const bool little = m_encoding == TextEncoding::Utf16Le;
    // Needs two bytes at `at`. Going through unsigned char keeps bytes from 0x80 up from
    // sign-extending into the other half.
    const auto unit = [&](std::size_t at) -> char16_t {
        const auto a = static_cast<unsigned char>(bytes[at]);
        const auto b = static_cast<unsigned char>(bytes[at + 1]);
        return little ? static_cast<char16_t>(a | (b << 8)) : static_cast<char16_t>((a << 8) | b);
    };
    std::size_t at = 0;
    while (at + 2 <= bytes.size()) {
        const char16_t first = unit(at);
        // A high surrogate needs the low one after it: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = U+1F600.
        if (first >= 0xD800 && first <= 0xDBFF) {
            if (at + 4 > bytes.size()) {
                break;  // the other half is in the next piece
            }
            const char16_t second = unit(at + 2);
            if (second >= 0xDC00 && second <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((char32_t(first) - 0xD800) << 10) + (second - 0xDC00));
                at += 4;
                continue;
            }
            // Only the unpaired high half is consumed. The unit after it is read afresh, as it may
            // be an ordinary character or start a pair of its own.
            out += kReplacement;
            m_badBytes += 2;
            at += 2;
            continue;
        }
        if (first >= 0xDC00 && first <= 0xDFFF) {
            out += kReplacement;
            m_badBytes += 2;
        } else {
            AppendUtf8(out, first);
        }
        at += 2;
    }
    // One to three bytes can be left: an odd byte, or a high surrogate with at most one byte after
    // it. On the last piece they share a single U+FFFD but are all counted as bad, so the count
    // can exceed the number of replacements.
    if (at < bytes.size()) {
        if (last) {
            out += kReplacement;
            m_badBytes += bytes.size() - at;
        } else {
            m_carry.assign(bytes.substr(at));
        }
    }
}

void CTextDecoder::DecodeGb18030(std::string_view bytes, bool last, std::string& out) {
    const auto handle = static_cast<iconv_t>(m_iconv);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char buffer[16384];
    while (inLeft > 0) {
        char* target = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(handle, &in, &inLeft, &target, &outLeft);
        // Saved at once, since the append below may allocate and change errno.
        const int error = errno;
        out.append(buffer, static_cast<std::size_t>(target - buffer));
        // On E2BIG the buffer was merely full. iconv has moved `in` and `inLeft` past what it
        // converted, so the next round goes on from there with an empty buffer.
        if (result != static_cast<std::size_t>(-1) || error == E2BIG) {
            continue;
        }
        if (error == EINVAL && !last) {
            m_carry.assign(in, inLeft);  // a character cut off by the end of this piece
            return;
        }
        // Reached for an invalid sequence, or for a cut-off one on the last piece. Dropping a
        // single byte guarantees progress and lets the next byte start a character.
        out += kReplacement;
        ++m_badBytes;
        ++in;
        --inLeft;
        // With null arguments iconv returns to its initial state, so the error leaves nothing
        // behind for the bytes that follow.
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
    }
}

}  // namespace verbamatic
