#include "MessageBoxes.h"

#include <QMessageBox>

namespace verbamatic {

void CQtMessageBoxes::Show(QWidget* owner, const QString& text, const QString& caption, Icon icon) {
    QMessageBox box(icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::Information,
                    caption, text, QMessageBox::Ok, owner);
    box.exec();
}

}  // namespace verbamatic
