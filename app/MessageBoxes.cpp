#include "MessageBoxes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <cstdio>

namespace verbamatic {

QString ProgramFileTitle() {
    const QString title = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return title.isEmpty() ? QStringLiteral("Verbamatic") : title;
}

QString ProgramName() {
    return QStringLiteral("Verbamatic");
}

void CQtMessageBoxes::Show(QWidget* owner, const QString& text, const QString& caption, Icon icon) {
    const QMessageBox::Icon shown = icon == Icon::Warning       ? QMessageBox::Warning
                                    : icon == Icon::Information ? QMessageBox::Information
                                                                : QMessageBox::NoIcon;
    QMessageBox box(shown, caption, text, QMessageBox::Ok, owner);
    box.exec();
}

bool CQtMessageBoxes::AskOkCancel(QWidget* owner, const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok | QMessageBox::Cancel,
                    owner);
    return box.exec() != QMessageBox::Cancel;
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
