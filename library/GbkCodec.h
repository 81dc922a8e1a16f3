#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace verbamatic {

// Library text stays GBK inside the program; these convert at the edges (display, speech, input).
// Decoding reads GB18030, which is GBK byte for byte plus four-byte sequences for every other
// character, so text written losslessly (Utf8ToGb18030) comes back whole. Bytes that do not
// decode become U+FFFD, one per bad byte, so nothing ever fails on bad input.
std::string GbkToUtf8(std::string_view gbk);
// Nullopt when the text holds a character that GBK cannot carry.
std::optional<std::string> Utf8ToGbk(std::string_view utf8);
// GBK bytes for every character GBK has, four-byte GB18030 sequences for the rest; those never
// hold "[" or a line break, so a library line keeps its fields. Nullopt only for invalid UTF-8.
std::optional<std::string> Utf8ToGb18030(std::string_view utf8);

}  // namespace verbamatic
