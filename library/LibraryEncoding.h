#pragma once

#include <cstddef>
#include <string_view>

namespace verbamatic {

class PageBuffer;

// What a library file is written in. Libraries are GBK; one written by a Linux editor is UTF-8.
enum class LibraryEncoding {
    Gbk,          // read byte for byte
    Utf8,         // valid UTF-8 holding at least one multi-byte character
    Utf8WithBom,  // starts with the UTF-8 byte-order mark
    Utf8WithBomAndBadBytes,  // the mark, then UTF-8 with bytes that are not: each one replaced
};

// A file that starts with the byte-order mark is UTF-8: the mark says so, and a stray bad byte
// must not turn every meaning into GBK junk. A file without the mark that is valid UTF-8 and
// holds at least one multi-byte sequence is UTF-8 too; every other file (plain ASCII, GBK,
// binary junk) is GBK. A GBK file can be valid UTF-8 by chance only when it is tiny; the graded
// lists are not.
LibraryEncoding DetectLibraryEncoding(std::string_view text);

const char* LibraryEncodingName(LibraryEncoding encoding);

// Converts UTF-8 `text` (without its byte-order mark) into `out` as GB18030: GBK's bytes for every
// character GBK has, four-byte sequences for the rest, so nothing is lost and the line ends,
// brackets and markers are the same bytes. Returns the length written; `out` is allocated here.
// False when memory cannot be had or the text is not valid UTF-8 and `replaceBadBytes` is not
// set; with it, each byte that is not UTF-8 becomes U+FFFD (the replacement character).
bool ConvertUtf8Library(std::string_view text, PageBuffer& out, std::size_t& written,
                        bool replaceBadBytes = false);

enum class Utf8InPlace {
    Converted,      // the buffer holds the GB18030 text
    AsciiOnly,      // nothing but ASCII (and no byte-order mark): the buffer is as it was
    NotUtf8,        // the buffer is as it was
    NotUtf8Spoilt,  // found out part-way: the buffer holds neither text, read the file again
    Failed,         // no memory, or a character with no GB18030 that iconv knows
};

// The same conversion inside the buffer that holds the file, and the check that it is UTF-8 in
// the same pass: the text from `offset` (past a byte-order mark) to `size` is replaced by its
// GB18030 from the buffer's start, and `size` becomes its length. Chinese takes two bytes in
// GB18030 where UTF-8 takes three, so a library needs no second buffer; one whose characters
// grow gets one for the rest. The buffer must be one byte longer than `size`.
Utf8InPlace ConvertUtf8LibraryInPlace(PageBuffer& buffer, std::size_t offset, std::size_t& size);

}  // namespace verbamatic
