#include "GbkScan.h"

#include <cstring>

namespace verbamatic::gbk {

bool IsBoundary(std::string_view text, std::size_t from, std::size_t position) {
    // A byte outside the lead range ends a character, whether it stands alone or as a second
    // byte, so a character starts right after it; the lead-range bytes from there on pair up.
    // Counting back over them is as exact as walking forward from `from`, and far shorter: the
    // run before a "[" is usually empty.
    std::size_t run = position;
    while (run > from && IsLeadByte(static_cast<unsigned char>(text[run - 1]))) {
        --run;
    }
    return (position - run) % 2 == 0;
}

std::size_t FindAscii(std::string_view text, char target, std::size_t from) {
    std::size_t boundary = from;
    while (boundary < text.size()) {
        const void* hit = std::memchr(text.data() + boundary, target, text.size() - boundary);
        if (hit == nullptr) {
            return std::string_view::npos;
        }
        const std::size_t candidate = static_cast<const char*>(hit) - text.data();
        if (IsBoundary(text, boundary, candidate)) {
            return candidate;
        }
        // The candidate was the second byte of a double-byte character; go on behind it.
        boundary = candidate + 1;
    }
    return std::string_view::npos;
}

std::size_t FindText(std::string_view text, std::string_view needle, std::size_t from) {
    if (needle.empty()) {
        return from <= text.size() ? from : std::string_view::npos;
    }
    std::size_t boundary = from;
    while (boundary + needle.size() <= text.size()) {
        const std::size_t candidate = text.find(needle, boundary);
        if (candidate == std::string_view::npos) {
            return candidate;
        }
        if (IsBoundary(text, boundary, candidate)) {
            return candidate;
        }
        boundary = candidate + 1;
    }
    return std::string_view::npos;
}

}  // namespace verbamatic::gbk
