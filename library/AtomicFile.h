#pragma once

#include <filesystem>
#include <string_view>

namespace verbamatic {

// A file that replaces `target` only when it is complete, so that a crash, a full disk or a
// cancel at any moment leaves either the old file or the new one, never a torn or empty file:
// the bytes go to a hidden temporary file in the same folder, are flushed to disk, and the
// temporary file is renamed over the target. Anything not committed is removed again, and
// temporary files that dead processes left in the folder go when the next write opens.
class CAtomicFile {
public:
    explicit CAtomicFile(std::filesystem::path target);
    ~CAtomicFile();
    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;

    // Creates the temporary file; false (errno set) when the folder does not take it, or when
    // the target exists and is read-only (EACCES).
    bool Open();
    // Open for writing until Commit or Discard.
    int Descriptor() const { return m_fd; }
    const std::filesystem::path& Target() const { return m_target; }
    // Flushes to disk and closes: everything that can fail for want of room. False leaves the
    // target as it was and no temporary file behind. Two files that must change together are
    // both finished before either is committed.
    bool Finish();
    // Finishes if that is still to do, and renames over the target. False leaves the target as
    // it was and no temporary file behind.
    bool Commit();
    void Discard();

private:
    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    int m_fd = -1;
    bool m_finished = false;
};

// Whether a file of this name is a CAtomicFile's temporary file, which no listing should show.
bool IsAtomicFileTemporary(std::string_view name);

// Replaces `path` with `contents` through a CAtomicFile.
// False when anything fails; the old file is then untouched and no temporary file is left.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents);

}  // namespace verbamatic
