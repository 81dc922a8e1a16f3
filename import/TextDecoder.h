#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace verbamatic {

// What an imported text file is written in.
enum class TextEncoding {
    Utf8,         // also plain ASCII
    Utf8WithBom,
    Utf16Le,      // with its byte-order mark: a spreadsheet's "Unicode text"
    Utf16Be,
    Gb18030,      // GBK and everything else
};

// From the file's first bytes: a byte-order mark says it; otherwise text that is valid UTF-8 is
// UTF-8, and other text the one of UTF-8 and GB18030 (a superset of GBK) that reads more of it.
// Plain ASCII says nothing: see IsPlainAscii. `wholeFile` tells whether `start` is all of
// the file; when it is not, a character cut off at its end does not count against UTF-8.
TextEncoding DetectTextEncoding(std::string_view start, bool wholeFile);
const char* TextEncodingName(TextEncoding encoding);
// Whether `bytes` are all ASCII, which every encoding but UTF-16 reads alike.
bool IsPlainAscii(std::string_view bytes);
// How many bytes the byte-order mark of `encoding` takes.
std::size_t ByteOrderMarkSize(TextEncoding encoding);

// Turns the file's bytes into UTF-8 a piece at a time. A character cut between two pieces waits
// for the next; a byte that does not decode becomes U+FFFD, so nothing ever fails on bad bytes.
class CTextDecoder {
public:
    explicit CTextDecoder(TextEncoding encoding);
    ~CTextDecoder();
    CTextDecoder(const CTextDecoder&) = delete;
    CTextDecoder& operator=(const CTextDecoder&) = delete;

    // Appends the UTF-8 of `bytes` (after the byte-order mark) to `out`. `last`: no piece
    // follows, so a cut-off character at the end is bad bytes.
    void Decode(std::string_view bytes, bool last, std::string& out);
    // How many bytes did not decode and became U+FFFD.
    std::uint64_t BadBytes() const { return m_badBytes; }

private:
    void DecodeUtf8(std::string_view bytes, bool last, std::string& out);
    void DecodeUtf16(std::string_view bytes, bool last, std::string& out);
    void DecodeGb18030(std::string_view bytes, bool last, std::string& out);

    TextEncoding m_encoding;
    std::string m_carry;  // the start of a character cut off by the end of a piece
    std::uint64_t m_badBytes = 0;
    void* m_iconv = nullptr;
};

// Appends the UTF-8 of `codePoint`.
void AppendUtf8(std::string& out, char32_t codePoint);
// The code point starting at `at` in valid UTF-8 `text`, and its length.
char32_t CodePointAt(std::string_view text, std::size_t at, std::size_t* length = nullptr);

}  // namespace verbamatic
