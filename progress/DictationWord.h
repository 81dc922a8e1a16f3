#pragma once

#include <string>

namespace verbamatic {

// A word as dictation asks it: its GBK texts as the library holds them.
struct DictationWord {
    std::string word;
    std::string phonetic;
    std::string meaning;
    friend bool operator==(const DictationWord&, const DictationWord&) = default;
};

}  // namespace verbamatic
