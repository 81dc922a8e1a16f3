#pragma once

#include <string_view>

namespace verbamatic {

// One vocabulary item as GBK bytes. The views point into the parser's file buffer and stay valid
// until the parser's next Load or Unload; callers copy what they keep beyond that.
struct WordEntry {
    std::string_view word;
    std::string_view phonetic;  // already mapped to the letters of the phonetic font
    std::string_view meaning;

    friend bool operator==(const WordEntry&, const WordEntry&) = default;
};

}  // namespace verbamatic
