#pragma once

#include <QString>

class QWidget;

namespace verbamatic {

// Every message box of the program goes through here, so that tests can see them without a
// modal dialog blocking.
class IMessageBoxes {
public:
    enum class Icon { Information, Warning };
    virtual ~IMessageBoxes() = default;
    virtual void Show(QWidget* owner, const QString& text, const QString& caption, Icon icon) = 0;
};

class CQtMessageBoxes : public IMessageBoxes {
public:
    void Show(QWidget* owner, const QString& text, const QString& caption, Icon icon) override;
};

// Where there is no display to show a box on: the message goes to standard error.
class CConsoleMessageBoxes : public IMessageBoxes {
public:
    void Show(QWidget* owner, const QString& text, const QString& caption, Icon icon) override;
    int ShownCount() const { return m_shown; }

private:
    int m_shown = 0;
};

}  // namespace verbamatic
