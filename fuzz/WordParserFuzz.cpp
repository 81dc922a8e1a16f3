// Loads any bytes as a word library, walks it to the end and seeks around in it. Items must stay
// inside the text (a UTF-8 file is held converted, at most twice its size, or four times where
// each bad byte after a byte-order mark became a replacement character), and the cursor must
// agree with the count.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "WordParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A file in memory, opened by name as the program opens libraries.
    static const int fd = ::memfd_create("library", MFD_CLOEXEC);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) {
        std::abort();
    }
    verbamatic::CWordParser parser;
    if (!parser.Load(path)) {
        std::abort();  // a regular file always loads
    }
    const std::uint32_t count = parser.GetCount();
    using verbamatic::LibraryEncoding;
    const std::size_t held = parser.Encoding() == LibraryEncoding::Gbk                      ? size
                             : parser.Encoding() == LibraryEncoding::Utf8WithBomAndBadBytes ? 4 * size
                                                                                            : 2 * size;
    std::uint32_t walked = 0;
    std::uint32_t position = 0;
    while (const auto entry = parser.Next(&position)) {
        ++walked;
        if (position != walked || entry->word.size() > held || entry->meaning.size() > held ||
            entry->phonetic.size() > held) {
            std::abort();
        }
    }
    if (walked != count || parser.GetPosition() != count) {
        std::abort();
    }
    for (std::uint32_t target : {0u, 1u, count / 2, count, count + 1}) {
        const bool moved = parser.Seek(target);
        if (moved != (target >= 1 && target <= count)) {
            std::abort();
        }
        if (moved && (parser.GetPosition() != target || !parser.Next())) {
            std::abort();
        }
    }
    parser.Unload();
    if (parser.GetCount() != 0 || parser.Next()) {
        std::abort();
    }
    return 0;
}
