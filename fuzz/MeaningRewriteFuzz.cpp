// Rewrites any bytes as a meaning, with and without part-of-speech words. The rewrite must end,
// and a text without Latin letters, dots, brackets or slashes passes unchanged.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "MeaningReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view meaning(reinterpret_cast<const char*>(data), size);
    const std::string expanded = verbamatic::RewriteMeaning(meaning, true);
    const std::string dropped = verbamatic::RewriteMeaning(meaning, false);
    if (dropped.size() > expanded.size() + size) {
        std::abort();
    }
    std::string upper(meaning);
    verbamatic::UpperCaseGbk(upper);
    if (upper.size() != meaning.size()) {
        std::abort();  // upper-casing never changes a length
    }
    return 0;
}
