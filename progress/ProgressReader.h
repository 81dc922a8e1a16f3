#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "LearnerRecord.h"
#include "ProgressHistory.h"
#include "WordsOfLibraries.h"

namespace verbamatic {

// Reads the progress history on a thread of its own, through its own connection to the record,
// so that a window never waits for the disk: a year of a busy learner's days takes longer than
// a window may stand still. Requests made while one is read are merged into the latest.
class CProgressReader {
public:
    // `deliver` runs on the reader's thread, once for each history read.
    using Delivery = std::function<void(ProgressHistory)>;
    // The libraries' shares count over the words of the libraries in `libraryFolder`, when
    // given.
    CProgressReader(std::filesystem::path recordFile, Delivery deliver,
                    std::filesystem::path libraryFolder = {});
    // Cuts a read under way short and waits for the thread.
    ~CProgressReader();
    CProgressReader(const CProgressReader&) = delete;
    CProgressReader& operator=(const CProgressReader&) = delete;

    // The history as of `now`, under the daily review limit.
    void Request(std::int64_t now, std::int64_t dailyReviewLimit);

private:
    struct Asked {
        std::int64_t now;
        std::int64_t dailyReviewLimit;
    };
    void Run();

    std::filesystem::path m_file;
    Delivery m_deliver;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Asked> m_asked;
    bool m_stopping = false;
    std::unique_ptr<CLearnerRecord> m_record;  // opened and used on the thread
    std::unique_ptr<CWordsOfLibraries> m_libraries;  // used on the thread
    std::thread m_thread;
};

}  // namespace verbamatic
