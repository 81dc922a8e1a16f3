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
    std::string why;
    const auto record = CLearnerRecord::OpenForReading(recordFile, &why);
    if (!record) {
        if (problem != nullptr) {
            *problem = why;
        }
        return why.empty();  // no record yet: no word is known
    }
    m_known.Assign(record->KnownWordKeys());
    m_active = true;
    return true;
}

}  // namespace verbamatic
