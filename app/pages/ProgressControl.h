#pragma once

#include <string>

#include "LearnerRecord.h"
#include "Options.h"

namespace verbamatic {

// What the progress page asks of the main window: the record, the options that use it, and the
// marks for the word on the show box.
class IProgressControl {
public:
    virtual ~IProgressControl() = default;
    virtual COptions& GetOptions() = 0;
    // Null when the trainer runs without a record; RecordProblem then says why.
    virtual const CLearnerRecord* Record() const = 0;
    virtual std::string RecordProblem() const = 0;
    // The word on the show box (GBK); empty when it shows a message.
    virtual std::string ShownWord() const = 0;
    virtual bool CanUndoMark() const = 0;
    virtual bool MarkShownWord(WordMark mark) = 0;
    virtual bool UndoMark() = 0;
    // 复习: a dictation of the words due today.
    virtual void ReviewDueWords() = 0;
    // 学习进度: the progress in a window of its own.
    virtual void OpenProgressWindow() = 0;
    // The retention the review schedule aims at.
    virtual double DesiredRetention() const = 0;
};

}  // namespace verbamatic
