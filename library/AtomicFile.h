#pragma once

#include <filesystem>
#include <string_view>

namespace verbamatic {

// A file that replaces `target` only when it is complete, so that a crash, a full disk or a
// cancel at any moment leaves either the old file or the new one, never a torn or empty file:
// the bytes go to a hidden temporary file in the same folder, are flushed to disk, and the
// temporary file is renamed over the target. Anything not committed is removed again.
class CAtomicFile {
public:
    explicit CAtomicFile(std::filesystem::path target);
    ~CAtomicFile();
    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;

    // Creates the temporary file; false (errno set) when the folder does not take it.
    bool Open();
    // Open for writing until Commit or Discard.
    int Descriptor() const { return m_fd; }
    const std::filesystem::path& Target() const { return m_target; }
    // Flushes, closes and renames over the target. False leaves the target as it was and no
    // temporary file behind.
    bool Commit();
    void Discard();

private:
    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    int m_fd = -1;
};

// Replaces `path` with `contents` through a CAtomicFile.
// False when anything fails; the old file is then untouched and no temporary file is left.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents);

}  // namespace verbamatic
