#pragma once

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "LearnerRecord.h"

namespace verbamatic {

// Reads from the learner's record on a thread of its own, through a connection of its own, so
// that a window never waits for the disk: a busy learner's years take longer to read than a
// window may stand still. Only the latest request is read; those made while another is read
// merge into it.
class CRecordReader {
public:
    // Runs on the reader's thread with the reader's connection and returns what hands the result
    // on, which runs there too unless the reader is ending meanwhile (a read cut short is not
    // whole).
    using Read = std::function<std::function<void()>(const CLearnerRecord&)>;

    explicit CRecordReader(std::filesystem::path recordFile);
    // Cuts a read under way short and waits for the thread.
    ~CRecordReader();
    CRecordReader(const CRecordReader&) = delete;
    CRecordReader& operator=(const CRecordReader&) = delete;

    const std::filesystem::path& File() const { return m_file; }
    // Replaces any request not yet started.
    void Request(Read read);

private:
    void Run();

    const std::filesystem::path m_file;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    Read m_asked;  // empty when nothing waits
    bool m_stopping = false;
    std::unique_ptr<CLearnerRecord> m_record;  // opened and used on the thread
    std::thread m_thread;  // last: started once everything it uses is there
};

}  // namespace verbamatic
