#include "RecordKnownWords.h"

#include "LearnerRecord.h"
#include "MarkedLibraries.h"

namespace verbamatic {

bool CRecordKnownWords::Load(const std::filesystem::path& library, const COptions& options,
                             bool all, const std::filesystem::path& recordFile,
                             std::string* problem) {
    m_active = false;
    if (all || options.SkipKnown.load() == 0 || library.filename() == kKnownWordsLibrary) {
        return true;
    }
    const auto record = CLearnerRecord::Open(recordFile, problem);
    if (!record) {
        return false;
    }
    m_known.Assign(record->KnownWordKeys());
    m_active = true;
    return true;
}

}  // namespace verbamatic
