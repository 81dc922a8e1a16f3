#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace verbamatic {

// How a long import reports and is stopped: `progress` receives bytes done and the total (it runs
// on the reading thread), and `cancel`, when set, ends the import with CImportCancelled.
struct ImportControl {
    std::function<void(std::uint64_t done, std::uint64_t total)> progress;
    const std::atomic<bool>* cancel = nullptr;
};

// Bytes of an imported file, read a piece at a time so that a large file never sits in memory.
class IByteInput {
public:
    virtual ~IByteInput() = default;
    // Up to `size` bytes into `buffer`; 0 at the end. Throws CImportError on a read error.
    virtual std::size_t Read(char* buffer, std::size_t size) = 0;
    // The whole size, for progress; 0 when unknown.
    virtual std::uint64_t Size() const = 0;
};

// A regular file (a FIFO or a device under the name cannot hang or feed us for ever). A file
// whose end comes before or after the size it had when it was opened throws CImportError.
class CFileInput : public IByteInput {
public:
    // Throws CImportError when the file cannot be opened for reading.
    explicit CFileInput(const std::filesystem::path& path);
    ~CFileInput() override;
    CFileInput(const CFileInput&) = delete;
    CFileInput& operator=(const CFileInput&) = delete;
    std::size_t Read(char* buffer, std::size_t size) override;
    std::uint64_t Size() const override { return m_size; }

private:
    std::string ChangedText() const;

    int m_fd = -1;
    std::uint64_t m_size = 0;
    std::uint64_t m_read = 0;
};

class CMemoryInput : public IByteInput {
public:
    explicit CMemoryInput(std::string_view bytes) : m_bytes(bytes) {}
    std::size_t Read(char* buffer, std::size_t size) override;
    std::uint64_t Size() const override { return m_bytes.size(); }

private:
    std::string_view m_bytes;
};

}  // namespace verbamatic
