#include "MessageBoxes.h"

#include <QMessageBox>
#include <cstdio>

namespace verbamatic {

void CQtMessageBoxes::Show(QWidget* owner, const QString& text, const QString& caption, Icon icon) {
    QMessageBox box(icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::Information,
                    caption, text, QMessageBox::Ok, owner);
    box.exec();
}

}  // namespace verbamatic

namespace verbamatic {

void CConsoleMessageBoxes::Show(QWidget*, const QString& text, const QString& caption, Icon) {
    ++m_shown;
    std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(),
                 text.toLocal8Bit().constData());
    std::fflush(stderr);
}

}  // namespace verbamatic
