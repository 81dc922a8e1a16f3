#include "ProgressReader.h"

namespace verbamatic {

CProgressReader::CProgressReader(std::filesystem::path recordFile, Delivery deliver,
                                 std::filesystem::path libraryFolder)
    : m_file(std::move(recordFile)),
      m_deliver(std::move(deliver)),
      m_libraries(libraryFolder.empty()
                      ? nullptr
                      : std::make_unique<CWordsOfLibraries>(std::move(libraryFolder))),
      m_thread([this] { Run(); }) {}

CProgressReader::~CProgressReader() {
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

void CProgressReader::Request(std::int64_t now, std::int64_t dailyReviewLimit) {
    {
        std::lock_guard lock(m_mutex);
        m_asked = Asked{now, dailyReviewLimit};
    }
    m_wake.notify_all();
}

void CProgressReader::Run() {
    for (;;) {
        Asked asked{};
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || m_asked.has_value(); });
            if (m_stopping) {
                return;
            }
            asked = *m_asked;
            m_asked.reset();
        }
        if (!m_record) {
            auto record = CLearnerRecord::OpenForReading(m_file);
            std::lock_guard lock(m_mutex);
            m_record = std::move(record);
            if (m_stopping) {
                return;
            }
            if (!m_record) {
                // Not there yet, or held by another program: the window's own record says what
                // is wrong, and the next request tries again.
                continue;
            }
        }
        ProgressHistory history = ReadProgressHistory(*m_record, asked.now, asked.dailyReviewLimit,
                                                      m_libraries.get());
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping) {
                return;  // cut short: what was read is not whole
            }
        }
        m_deliver(std::move(history));
    }
}

}  // namespace verbamatic
