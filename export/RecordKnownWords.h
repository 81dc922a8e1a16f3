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
    // it, `all` does not ask for every word, and the library is not 熟词本. False when the
    // record is there but cannot be read: then nothing is passed over, and `problem` says why
    // (what is wrong with the record, and what the learner can do about it) for the tool to
    // say with what it does instead. No record at all is no problem: no word is known yet.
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
