#pragma once

#include <cstddef>
#include <string_view>

namespace verbamatic::gbk {

// A byte in this range starts a two-byte GBK character; its second byte can be any of 0x40..0xFE,
// including 0x5B ("["), so ASCII searches must step over whole characters.
inline bool IsLeadByte(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

// Whether a character starts at `position`, given that one starts at `from` (at or before it).
bool IsBoundary(std::string_view text, std::size_t from, std::size_t position);

// Index of the first ASCII `target` at a character boundary at or after `from` (which must itself
// be a boundary), or npos. A lead byte that stands last ends the search without a match.
std::size_t FindAscii(std::string_view text, char target, std::size_t from = 0);

// Index of the first occurrence of `needle` that starts and ends on character boundaries.
// The needle itself must be whole characters.
std::size_t FindText(std::string_view text, std::string_view needle, std::size_t from = 0);

}  // namespace verbamatic::gbk
