#pragma once

#include <string_view>

#include "LearnerRecord.h"
#include "Transcriber.h"
#include "WordCard.h"

namespace verbamatic {

// What the dictionary card asks of the trainer.
class IWordCardHost {
public:
    virtual ~IWordCardHost() = default;
    // Marks the word known or new in the learner's record as the show box's menu does (生词本
    // and 熟词本 follow); false when the record did not keep it.
    virtual bool MarkWord(const MarkedWord& word) = 0;
    // The word's state in the record, read afresh.
    virtual WordState StateOf(std::string_view word) const = 0;
    // Looks up transcriptions by the meanings' parts of speech; none: the card keeps the one it
    // was given. Called on threads of the pool.
    virtual const ITranscriber* Transcriber() const { return nullptr; }
};

}  // namespace verbamatic
