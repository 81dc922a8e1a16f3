#pragma once

#include <string>
#include <string_view>

namespace verbamatic {

// Gives a word its pronunciation, for items whose library holds none.
class ITranscriber {
public:
    virtual ~ITranscriber() = default;
    // The US pronunciation of `word` (GBK or ASCII bytes) in IPA, UTF-8, without brackets; a
    // phrase word by word. Empty for a word without Latin letters. Callable from any thread.
    virtual std::string Transcribe(std::string_view word) const = 0;
};

}  // namespace verbamatic
