#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace verbamatic {

// Library text stays GBK inside the program; these convert at the edges (display, speech, input).
// Bytes that do not decode become U+FFFD, one per bad byte, so nothing ever fails on bad input.
std::string GbkToUtf8(std::string_view gbk);
// Nullopt when the text holds a character that GBK cannot carry.
std::optional<std::string> Utf8ToGbk(std::string_view utf8);

}  // namespace verbamatic
