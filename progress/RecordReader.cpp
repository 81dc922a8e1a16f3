#include "RecordReader.h"

#include <utility>

namespace verbamatic {

CRecordReader::CRecordReader(std::filesystem::path recordFile)
    : m_file(std::move(recordFile)), m_thread([this] { Run(); }) {}

CRecordReader::~CRecordReader() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        if (m_record) {
            m_record->Interrupt();
        }
    }
    m_wake.notify_all();
    m_thread.join();
}

void CRecordReader::Request(Read read) {
    {
        std::lock_guard lock(m_mutex);
        m_asked = std::move(read);
    }
    m_wake.notify_all();
}

void CRecordReader::Run() {
    for (;;) {
        Read read;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || m_asked; });
            if (m_stopping) {
                return;
            }
            read = std::exchange(m_asked, nullptr);
        }
        if (!m_record) {
            // Opened without the lock: a record held by another takes its busy timeout.
            auto record = CLearnerRecord::OpenForReading(m_file);
            std::lock_guard lock(m_mutex);
            if (m_stopping) {
                return;
            }
            m_record = std::move(record);
            if (!m_record) {
                // The window's own record says what is wrong; the next request tries again,
                // once the holder has let go.
                continue;
            }
        }
        // No lock while reading: Interrupt is what the destructor may call meanwhile, and
        // SQLite allows it from any thread.
        std::function<void()> handOn = read(*m_record);
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping) {
                return;
            }
        }
        if (handOn) {
            handOn();
        }
    }
}

}  // namespace verbamatic
