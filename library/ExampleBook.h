#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "ExampleIndex.h"

namespace verbamatic {

// The program's example sentences, read and indexed at their first use rather than at start:
// a learner who never asks for examples never pays for them. Any thread may ask.
class CExampleBook {
public:
    explicit CExampleBook(std::filesystem::path file);
    // Waits for a preparation under way.
    ~CExampleBook();
    CExampleBook(const CExampleBook&) = delete;
    CExampleBook& operator=(const CExampleBook&) = delete;

    // Where an installed program finds its sentences: share/verbamatic/examples beside the
    // program's bin folder (the build folder has the same layout).
    static std::filesystem::path InstalledFile();

    // The index; the first call reads the file (on the caller's thread, others asking meanwhile
    // wait for it). Empty when the file cannot be read.
    const CExampleIndex& Index();
    // The index when it is ready, otherwise null: never waits.
    const CExampleIndex* IndexIfReady() const { return m_ready.load(); }
    // Reads the file on a thread of its own, unless that has been done or begun.
    void Prepare();
    // Whether the file could be read (reads it first if need be).
    bool IsAvailable();

private:
    const std::filesystem::path m_file;
    std::once_flag m_built;
    std::optional<CExampleIndex> m_index;
    bool m_loaded = false;
    std::atomic<const CExampleIndex*> m_ready{nullptr};
    std::mutex m_preparing;  // guards m_preparer
    std::thread m_preparer;
};

}  // namespace verbamatic
