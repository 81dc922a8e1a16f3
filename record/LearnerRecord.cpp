/*
 * Builds the record around an opened file and, on closing, writes the held changes before the
 * tables go. Both ways of opening give null when the file does.
 */
#include "LearnerRecord.h"

#include <utility>

namespace verbamatic {

// Members are made in the order the class declares them, so each table finds those it refers to
// ready. The tables take *m_file, as `file` is null once moved from.
CLearnerRecord::CLearnerRecord(std::unique_ptr<CRecordFile> file)
    : m_file(std::move(file)),
      m_schedule(*m_file),
      m_positions(*m_file),
      m_marks(*m_file, m_schedule),
      m_days(*m_file),
      m_heard(*m_file, m_days),
      m_reviews(*m_file, m_schedule, m_marks, m_days) {}

CLearnerRecord::~CLearnerRecord() {
    // The body runs before any member is destroyed, so held changes, which call into the tables,
    // still find them.
    m_file->WriteHeld();
}

std::unique_ptr<CLearnerRecord> CLearnerRecord::Open(const std::filesystem::path& file,
                                                     std::string* problem) {
    auto opened = CRecordFile::Open(file, problem);
    return opened ? std::unique_ptr<CLearnerRecord>(new CLearnerRecord(std::move(opened)))
                  : nullptr;
}

std::unique_ptr<CLearnerRecord> CLearnerRecord::OpenForReading(const std::filesystem::path& file,
                                                               std::string* problem,
                                                               Refusal* refusal) {
    auto opened = CRecordFile::OpenForReading(file, problem, refusal);
    return opened ? std::unique_ptr<CLearnerRecord>(new CLearnerRecord(std::move(opened)))
                  : nullptr;
}

}  // namespace verbamatic
