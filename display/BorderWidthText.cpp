/*
 * Walks the text once by index, past blanks and sign into the digits, gathering the number in 64
 * bits and narrowing it only once it is held in range.
 */
#include "BorderWidthText.h"

#include <algorithm>
#include <limits>

namespace verbamatic {

std::int32_t ParseBorderWidth(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // One past the largest 32-bit value, so that "-2147483648" still comes out exact; holding to
    // it after each digit keeps the next value * 10 from overflowing.
    constexpr std::int64_t kLimit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), kLimit);
    }
    if (negative) {
        value = -value;
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace verbamatic
