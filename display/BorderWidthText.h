#pragma once

#include <cstdint>
#include <string_view>

namespace verbamatic {

// The border width the display page reads from its edit: leading blanks skipped, an optional
// sign, then decimal digits up to the first other character; no digits give 0 ("12px" is 12,
// "abc" 0, "-3" -3). Beyond the 32-bit range it holds at the nearest end instead of wrapping.
std::int32_t ParseBorderWidth(std::string_view text);

}  // namespace verbamatic
