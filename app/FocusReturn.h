#pragma once

#include <QPointer>
#include <QWidget>

namespace verbamatic {

// Where the keyboard goes when a window takes it back: after a dialog, to the widget that opened
// it; in a page, to a widget where a stray key changes nothing the learner set (never a number
// or text field such as the daily review limit).
class CFocusReturn {
public:
    // Remembers the widget that has the keyboard now; when no window has it, the one that
    // `window` gives it to when it is active.
    explicit CFocusReturn(const QWidget& window);

    // Gives the keyboard back to that widget; when it can no longer take it (disabled or hidden
    // meanwhile), to a safe widget of the part of the window that held it.
    void Restore() const;

    // The keyboard to a safe widget of `page`: its first list or push button in the Tab order,
    // else the page itself (which passes the window's shortcuts on all the same).
    static void FocusPage(QWidget* page);

private:
    QPointer<QWidget> m_opener;
};

}  // namespace verbamatic
