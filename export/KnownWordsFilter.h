#pragma once

#include "KnownWords.h"
#include "PlaybackInterfaces.h"

namespace verbamatic {

// Playback passes over the words the learner knows.
class CKnownWordsFilter : public IWordFilter {
public:
    explicit CKnownWordsFilter(const CKnownWords& known) : m_known(known) {}
    bool Skip(std::string_view word) const override { return m_known.Contains(word); }

private:
    const CKnownWords& m_known;
};

}  // namespace verbamatic
