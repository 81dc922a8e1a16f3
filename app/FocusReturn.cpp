#include "FocusReturn.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPushButton>

namespace verbamatic {

namespace {

bool CanTakeFocus(const QWidget* widget) {
    return widget->isEnabled() && widget->isVisible() && (widget->focusPolicy() & Qt::TabFocus);
}

// Keys typed by mistake into a list move its selection, into a button press it at most;
// a spin box, a text field, a combo box or a slider would change a setting.
bool IsSafeToType(const QWidget* widget) {
    return qobject_cast<const QAbstractItemView*>(widget) != nullptr ||
           qobject_cast<const QPushButton*>(widget) != nullptr;
}

}  // namespace

CFocusReturn::CFocusReturn(const QWidget& window)
    : m_opener(QApplication::focusWidget() != nullptr ? QApplication::focusWidget()
                                                       : window.focusWidget()) {}

void CFocusReturn::Restore() const {
    QWidget* opener = m_opener.data();
    if (opener == nullptr || !opener->window()->isVisible()) {
        return;  // a window in the tray takes the keyboard back as it comes out
    }
    if (CanTakeFocus(opener)) {
        opener->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget* holder = opener->parentWidget();
    while (holder != nullptr && !holder->isWindow() &&
           !(holder->isEnabled() && holder->isVisible())) {
        holder = holder->parentWidget();
    }
    // Not the window as such: Esc there ends the program.
    if (holder != nullptr && !holder->isWindow()) {
        FocusPage(holder);
    }
}

void CFocusReturn::FocusPage(QWidget* page) {
    if (page == nullptr) {
        return;
    }
    // The window's Tab order is one ring through all its widgets, the page among them.
    for (QWidget* widget = page->nextInFocusChain(); widget != nullptr && widget != page;
         widget = widget->nextInFocusChain()) {
        if (page->isAncestorOf(widget) && CanTakeFocus(widget) && IsSafeToType(widget)) {
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    page->setFocus(Qt::OtherFocusReason);
}

}  // namespace verbamatic
