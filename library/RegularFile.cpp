#include "RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace verbamatic {

RegularFileRead ReadRegularFile(const std::filesystem::path& path, std::size_t limit) {
    using Result = RegularFileRead::Result;
    RegularFileRead read;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        read.result = errno == ENOENT ? Result::Missing : Result::Refused;
        return read;
    }
    read.result = Result::Refused;
    struct stat status {};
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (regular && static_cast<std::uintmax_t>(status.st_size) > limit) {
        read.result = Result::TooLarge;
    } else if (regular) {
        // The size is only a hint (files under /proc say 0): read to the end, up to the limit.
        std::string bytes;
        // One byte more than the size, so that the read that finds the end needs no more room.
        bytes.resize(std::max<std::size_t>(static_cast<std::size_t>(status.st_size) + 1, 4096));
        std::size_t filled = 0;
        for (;;) {
            if (filled == bytes.size()) {
                if (bytes.size() > limit) {
                    read.result = Result::TooLarge;  // grew past the limit while being read
                    break;
                }
                bytes.resize(std::min(bytes.size() * 2, limit + 1));
            }
            const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                break;
            }
            if (got == 0) {
                bytes.resize(filled);
                read.bytes = std::move(bytes);
                read.result = Result::Read;
                break;
            }
            filled += static_cast<std::size_t>(got);
        }
    }
    ::close(fd);
    return read;
}

}  // namespace verbamatic
