#include "ByteInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "ImportedWord.h"
#include "SystemErrorText.h"

namespace verbamatic {

CFileInput::CFileInput(const std::filesystem::path& path) {
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (m_fd < 0) {
        throw CImportError("无法读取文件: " + ReadErrorText(errno));
    }
    struct stat status {};
    if (::fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const int error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        ::close(m_fd);
        m_fd = -1;
        throw CImportError("无法读取文件: " + ReadErrorText(error));
    }
    m_size = static_cast<std::uint64_t>(status.st_size);
}

CFileInput::~CFileInput() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

std::size_t CFileInput::Read(char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, size);
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            throw CImportError("读取文件时出错: " + SystemErrorText(errno));
        }
    }
}

std::size_t CMemoryInput::Read(char* buffer, std::size_t size) {
    const std::size_t count = std::min(size, m_bytes.size());
    std::memcpy(buffer, m_bytes.data(), count);
    m_bytes.remove_prefix(count);
    return count;
}

}  // namespace verbamatic
