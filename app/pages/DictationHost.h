#pragma once

#include "DictationWord.h"
#include "ReviewScheduler.h"

namespace verbamatic {

// What the dictation dialog asks of the trainer.
class IDictationHost {
public:
    virtual ~IDictationHost() = default;
    // Keeps a graded word in the learner's record and its schedule (and a word graded Again in
    // 生词本); false when the record cannot keep it: the dictation goes on unscheduled.
    virtual bool KeepReview(const DictationWord& word, Grade grade) = 0;
    // Whether the meaning is read after the word (the reading page's 词意), and with its
    // part-of-speech words (词性).
    virtual bool ReadsMeaning() const = 0;
    virtual bool ReadsKinds() const = 0;
    // Opens the dictionary card of a word (from the words to practise); nothing by default.
    virtual void LookUp(const DictationWord& word) { (void)word; }
};

}  // namespace verbamatic
