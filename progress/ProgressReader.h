#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "ProgressHistory.h"
#include "RecordReader.h"
#include "WordsOfLibraries.h"

namespace verbamatic {

// Reads the progress window's history on a reader of its own (see CRecordReader).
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
    Delivery m_deliver;
    std::unique_ptr<CWordsOfLibraries> m_libraries;  // used on the reader's thread
    // Last: gone, and its thread ended, before what the thread uses.
    CRecordReader m_reader;
};

}  // namespace verbamatic
