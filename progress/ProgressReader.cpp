/*
 * Ties ReadProgressHistory to a CRecordReader: a request becomes a read that builds the history on
 * the reader's thread and returns a callback that delivers it there. A request replaced before it
 * starts is never delivered.
 */
#include "ProgressReader.h"

namespace verbamatic {

CProgressReader::CProgressReader(std::filesystem::path recordFile, Delivery deliver,
                                 std::filesystem::path libraryFolder)
    : m_deliver(std::move(deliver)),
      m_libraries(libraryFolder.empty()
                      ? nullptr
                      : std::make_unique<CWordsOfLibraries>(std::move(libraryFolder))),
      m_reader(std::move(recordFile)) {}

CProgressReader::~CProgressReader() = default;

void CProgressReader::Request(std::int64_t now, std::int64_t dailyReviewLimit) {
    m_reader.Request([this, now, dailyReviewLimit](const CLearnerRecord& record) {
        ProgressHistory history =
            ReadProgressHistory(record, now, dailyReviewLimit, m_libraries.get());
        // Mutable so that the history can be moved out, which leaves the callback good for one
        // call.
        return std::function<void()>(
            [this, history = std::move(history)]() mutable { m_deliver(std::move(history)); });
    });
}

}  // namespace verbamatic
