#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace verbamatic {

struct RegularFileRead {
    enum class Result {
        Read,     // `bytes` holds the whole file
        Missing,  // nothing exists under the name
        Refused,  // not a regular file (a folder, a FIFO, a device), or unreadable: a read
                  // error at any point
        TooLarge,  // a regular file larger than the limit
    };
    Result result = Result::Missing;
    std::string bytes;
};

// Reads a small file whole, as a program reads its own files: only a regular file (a symbolic
// link to one counts), opened without blocking so that a FIFO under the name cannot hang the
// caller, never more than `limit` bytes, and never half: any read error refuses the file.
RegularFileRead ReadRegularFile(const std::filesystem::path& path, std::size_t limit);

}  // namespace verbamatic
