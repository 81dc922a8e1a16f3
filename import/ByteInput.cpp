/*
 * Supplies bytes to an import from a file descriptor or from a view in memory, through one
 * pull-style call that answers 0 at the end. The file reader notes the size at opening and counts
 * what it hands out. The two must agree at the end, so a file that grows or shrinks meanwhile
 * gives an exception instead of a partial list.
 */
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
    // O_NONBLOCK keeps the open of a FIFO without a writer from waiting; what was opened is then
    // checked on the descriptor, not the path.
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (m_fd < 0) {
        throw CImportError("无法读取文件: " + ReadErrorText(errno));
    }
    struct stat status {};
    if (::fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const int error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        ::close(m_fd);
        // The destructor does not run when a constructor throws, so the descriptor is closed here
        // by hand.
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
        if (got > 0) {
            m_read += static_cast<std::uint64_t>(got);
            if (m_read > m_size) {
                throw CImportError(ChangedText());
            }
            return static_cast<std::size_t>(got);
        }
        if (got == 0) {
            // A file cut short while it was read (still being written, or replaced) would give a
            // list that lacks its end and looks complete.
            if (m_read != m_size) {
                throw CImportError(ChangedText());
            }
            return 0;
        }
        // A signal that interrupts the read is no error; the loop asks again.
        if (errno != EINTR) {
            throw CImportError("读取文件时出错: " + SystemErrorText(errno));
        }
    }
}

std::string CFileInput::ChangedText() const {
    return "文件在读取时改变了 (开始时 " + std::to_string(m_size) + " 字节, 读到 " +
           std::to_string(m_read) + " 字节时" + (m_read > m_size ? "还没有结束" : "已经结束") +
           "), 没有导入. 请等文件写完后再导入.";
}

std::size_t CMemoryInput::Read(char* buffer, std::size_t size) {
    const std::size_t count = std::min(size, m_bytes.size());
    // m_bytes is only a view, so the bytes must outlive this object.
    std::memcpy(buffer, m_bytes.data(), count);
    m_bytes.remove_prefix(count);
    return count;
}

}  // namespace verbamatic
