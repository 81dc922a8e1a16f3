#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

namespace verbamatic {

namespace {

bool WriteAll(int fd, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);  // makes the rename itself durable; best effort
        ::close(fd);
    }
}

// Temporary files of earlier writes of `path` whose process is gone: a write killed part-way
// leaves its temporary file behind. A live process's file is left alone, it may be writing.
void RemoveStaleTemporaries(const std::filesystem::path& folder, const std::string& fileName) {
    const std::string prefix = "." + fileName + ".";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix) || !name.ends_with(".tmp")) {
            continue;
        }
        const std::string rest = name.substr(prefix.size());
        const std::size_t dot = rest.find('.');
        if (dot == 0 || dot == std::string::npos ||
            rest.find_first_not_of("0123456789") != dot) {
            continue;
        }
        const long pid = std::strtol(rest.substr(0, dot).c_str(), nullptr, 10);
        if (pid > 0 && pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 &&
            errno == ESRCH) {
            std::filesystem::remove(entry.path(), error);
        }
    }
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

}  // namespace

CAtomicFile::CAtomicFile(std::filesystem::path target) : m_target(std::move(target)) {}

CAtomicFile::~CAtomicFile() {
    Discard();
}

bool CAtomicFile::Open() {
    Discard();
    const std::filesystem::path folder = FolderOf(m_target);
    // open() with O_EXCL rather than mkstemp so that a new file gets 0644 filtered by the
    // user's umask, like any file the user creates.
    static std::atomic<unsigned> sequence{0};
    for (int attempt = 0; m_fd < 0 && attempt < 100; ++attempt) {
        m_temporary = folder / ("." + m_target.filename().string() + "." +
                                std::to_string(::getpid()) + "." + std::to_string(sequence++) +
                                ".tmp");
        m_fd = ::open(m_temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (m_fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (m_fd < 0) {
        m_temporary.clear();
        return false;
    }
    // Keep the permissions of the file being replaced.
    struct stat existing {};
    if (::stat(m_target.c_str(), &existing) == 0 && ::fchmod(m_fd, existing.st_mode & 07777) != 0) {
        Discard();
        return false;
    }
    return true;
}

bool CAtomicFile::Commit() {
    if (m_fd < 0) {
        return false;
    }
    const bool synced = ::fsync(m_fd) == 0;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    if (!synced || !closed || ::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        const int error = errno;
        Discard();
        errno = error;  // for the caller's message
        return false;
    }
    m_temporary.clear();
    const std::filesystem::path folder = FolderOf(m_target);
    SyncFolder(folder);
    RemoveStaleTemporaries(folder, m_target.filename().string());
    return true;
}

void CAtomicFile::Discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents) {
    CAtomicFile file(path);
    return file.Open() && WriteAll(file.Descriptor(), contents) && file.Commit();
}

}  // namespace verbamatic
