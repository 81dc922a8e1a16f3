#pragma once

#include <filesystem>
#include <string>

#include "KnownWords.h"
#include "Options.h"
#include "PlaybackInterfaces.h"

namespace verbamatic {

// The words the learner's record holds as known, for the tools that play or record a library
// outside the trainer: they pass them over as the trainer does.
class CRecordKnownWords : public IWordFilter {
public:
    // Reads the known words when they are to be passed over for `library`: the settings ask for
    // it, `all` does not ask for every word, and the library is not 熟词本. False, with the
    // reason in `problem`, when the record cannot be read: then nothing is passed over.
    bool Load(const std::filesystem::path& library, const COptions& options, bool all,
              const std::filesystem::path& recordFile, std::string* problem);
    // This filter while words are passed over, else null.
    const IWordFilter* Filter() const { return m_active ? this : nullptr; }
    bool Skip(std::string_view word) const override { return m_known.Contains(word); }

private:
    CKnownWords m_known;
    bool m_active = false;
};

}  // namespace verbamatic
