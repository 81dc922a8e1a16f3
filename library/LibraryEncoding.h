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
};

// A file that starts with the byte-order mark and is valid UTF-8 after it, or that is valid UTF-8
// and holds at least one multi-byte sequence, is UTF-8; every other file (plain ASCII, GBK, binary
// junk, a mark before junk) is GBK. A GBK
// file can be valid UTF-8 by chance only when it is tiny; the graded lists are not.
LibraryEncoding DetectLibraryEncoding(std::string_view text);

const char* LibraryEncodingName(LibraryEncoding encoding);

// Converts UTF-8 `text` (without its byte-order mark) into `out` as GB18030: GBK's bytes for every
// character GBK has, four-byte sequences for the rest, so nothing is lost and the line ends,
// brackets and markers are the same bytes. Returns the length written; `out` is allocated here.
// False when memory cannot be had or the text is not valid UTF-8.
bool ConvertUtf8Library(std::string_view text, PageBuffer& out, std::size_t& written);

}  // namespace verbamatic
