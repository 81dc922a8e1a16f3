#include "GbkScan.h"

#include <cstring>

namespace verbamatic::gbk {

namespace {

// Walks from a known boundary up to `target` and tells whether `target` is a boundary too.
// Returns the boundary reached at or just past `target`.
std::size_t WalkTo(std::string_view text, std::size_t boundary, std::size_t target) {
    while (boundary < target) {
        boundary += IsLeadByte(static_cast<unsigned char>(text[boundary])) ? 2 : 1;
    }
    return boundary;
}

}  // namespace

std::size_t FindAscii(std::string_view text, char target, std::size_t from) {
    std::size_t boundary = from;
    while (boundary < text.size()) {
        const void* hit = std::memchr(text.data() + boundary, target, text.size() - boundary);
        if (hit == nullptr) {
            return std::string_view::npos;
        }
        const std::size_t candidate = static_cast<const char*>(hit) - text.data();
        boundary = WalkTo(text, boundary, candidate);
        if (boundary == candidate) {
            return candidate;
        }
        // The candidate was the second byte of a double-byte character; go on behind it.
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
        boundary = WalkTo(text, boundary, candidate);
        if (boundary == candidate) {
            return candidate;
        }
    }
    return std::string_view::npos;
}

}  // namespace verbamatic::gbk
