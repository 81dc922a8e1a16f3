#pragma once

#include <QString>

class QWidget;

namespace verbamatic {

// Every message box of the program goes through here, so that tests can see them without a
// modal dialog blocking.
class IMessageBoxes {
public:
    enum class Icon { None, Information, Warning };
    virtual ~IMessageBoxes() = default;
    virtual void Show(QWidget* owner, const QString& text, const QString& caption, Icon icon) = 0;
    // OK and Cancel; true unless the answer is Cancel.
    virtual bool AskOkCancel(QWidget* owner, const QString& text, const QString& caption) = 0;
    // 重试 and 放弃; true for 重试. 放弃 is the answer that lets something go for good, so it is
    // also what closing the box means.
    virtual bool AskRetryAbandon(QWidget* owner, const QString& text, const QString& caption) = 0;
};

// The caption of the pages' message boxes: the program's file name without its extension.
QString ProgramFileTitle();
// The program's own name, as its window caption spells it: the caption of the boxes that report
// a finished export, which the learner reads as the program's word.
QString ProgramName();

class CQtMessageBoxes : public IMessageBoxes {
public:
    void Show(QWidget* owner, const QString& text, const QString& caption, Icon icon) override;
    bool AskOkCancel(QWidget* owner, const QString& text, const QString& caption) override;
    bool AskRetryAbandon(QWidget* owner, const QString& text, const QString& caption) override;
};

// Where there is no display to show a box on: the message goes to standard error.
class CConsoleMessageBoxes : public IMessageBoxes {
public:
    void Show(QWidget* owner, const QString& text, const QString& caption, Icon icon) override;
    // Nobody can answer: the safe answer.
    bool AskOkCancel(QWidget*, const QString&, const QString&) override { return false; }
    // Said, and nobody can answer: given up, in words on standard error rather than silently.
    bool AskRetryAbandon(QWidget* owner, const QString& text, const QString& caption) override {
        Show(owner, text, caption, Icon::Warning);
        return false;
    }
    int ShownCount() const { return m_shown; }

private:
    int m_shown = 0;
};

}  // namespace verbamatic
