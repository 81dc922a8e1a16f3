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

constexpr std::string_view kTemporaryPrefix = ".verbamatic-";
constexpr std::string_view kTemporarySuffix = ".tmp";

// The process that wrote the temporary file `name`, or 0 when the name is not one of ours.
// Ours are ".verbamatic-PID-N.tmp", and before that ".TARGET.PID.N.tmp" (still cleaned up).
long WriterOf(std::string_view name, std::string_view target) {
    if (!name.ends_with(kTemporarySuffix)) {
        return 0;
    }
    std::string_view rest = name.substr(0, name.size() - kTemporarySuffix.size());
    char separator = '-';
    if (rest.starts_with(kTemporaryPrefix)) {
        rest.remove_prefix(kTemporaryPrefix.size());
    } else if (const std::string old = "." + std::string(target) + ".";
               !target.empty() && rest.starts_with(old)) {
        rest.remove_prefix(old.size());
        separator = '.';
    } else {
        return 0;
    }
    const std::size_t cut = rest.find(separator);
    if (cut == 0 || cut == std::string_view::npos || cut > 9 ||
        rest.substr(0, cut).find_first_not_of("0123456789") != std::string_view::npos ||
        rest.substr(cut + 1).empty() ||
        rest.substr(cut + 1).find_first_not_of("0123456789") != std::string_view::npos) {
        return 0;
    }
    return std::strtol(std::string(rest.substr(0, cut)).c_str(), nullptr, 10);
}

// Temporary files whose process is gone: a write killed part-way leaves its temporary file
// behind, and on a nearly full disk it would keep every later write from finding room. A live
// process's file is left alone, it may be writing.
void RemoveStaleTemporaries(const std::filesystem::path& folder, const std::string& target) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const long pid = WriterOf(name, target);
        if (pid > 0 && pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 &&
            errno == ESRCH) {
            std::filesystem::remove(entry.path(), error);
        }
    }
}

// Whether the user meant `path` to stay as it is: a file nobody may write is not replaced, even
// by root, whose write permission overrides the mode bits.
bool IsReadOnly(const std::filesystem::path& path) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) != 0 || S_ISDIR(existing.st_mode)) {
        return false;
    }
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        return errno == EACCES || errno == EPERM;
    }
    return (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

bool IsAtomicFileTemporary(std::string_view name) {
    return WriterOf(name, {}) > 0;
}

namespace {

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
    m_finished = false;
    const std::filesystem::path folder = FolderOf(m_target);
    if (IsReadOnly(m_target)) {
        errno = EACCES;
        return false;
    }
    RemoveStaleTemporaries(folder, m_target.filename().string());
    // open() with O_EXCL rather than mkstemp so that a new file gets 0644 filtered by the
    // user's umask, like any file the user creates.
    static std::atomic<unsigned> sequence{0};
    for (int attempt = 0; m_fd < 0 && attempt < 100; ++attempt) {
        // Short, whatever the target's name: a name near the file-name limit still saves.
        m_temporary = folder / (std::string(kTemporaryPrefix) + std::to_string(::getpid()) + "-" +
                                std::to_string(sequence++) + std::string(kTemporarySuffix));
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

bool CAtomicFile::Finish() {
    if (m_finished) {
        return true;
    }
    if (m_fd < 0) {
        return false;
    }
    const bool synced = ::fsync(m_fd) == 0;
    const int syncError = errno;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    if (!synced || !closed) {
        errno = synced ? errno : syncError;
        Discard();  // keeps errno for the caller's message
        return false;
    }
    m_finished = true;
    return true;
}

bool CAtomicFile::Commit() {
    if (!Finish()) {
        return false;
    }
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        Discard();
        return false;
    }
    m_finished = false;
    m_temporary.clear();
    SyncFolder(FolderOf(m_target));
    return true;
}

void CAtomicFile::Discard() {
    const int error = errno;  // what failed before is what the caller reports
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
    m_finished = false;
    errno = error;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents) {
    CAtomicFile file(path);
    return file.Open() && WriteAll(file.Descriptor(), contents) && file.Commit();
}

}  // namespace verbamatic
