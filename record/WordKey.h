#pragma once

#include <string>
#include <string_view>

namespace verbamatic {

// What the record knows a word by: its English text without the spaces around it, ASCII letters
// in lower case, so that "Abandon " marked in one library is the "abandon" of every other.
// A GBK character in a phrase is kept as it is, both its bytes.
std::string WordKey(std::string_view word);

}  // namespace verbamatic
