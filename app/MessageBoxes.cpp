/*
 * Brings the program's messages to the learner, in modal Qt boxes or as lines on standard error. A
 * Qt box runs its own event loop inside exec, so the caller waits for the answer while timers and
 * queued calls go on running.
 */
#include "MessageBoxes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

#include "Texts.h"

namespace verbamatic {

QString ProgramFileTitle() {
    // Cuts only the last extension: "trainer.v2.bin" gives "trainer.v2". The path is known only
    // while an application object exists.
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
    // Closing the box or pressing Esc also gives Cancel, which Qt takes as the escape button.
    return box.exec() != QMessageBox::Cancel;
}

bool CQtMessageBoxes::AskRetryAbandon(QWidget* owner, const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::NoButton, owner);
    QPushButton* retry = box.addButton(QString::fromUtf8(texts::kRetry), QMessageBox::AcceptRole);
    QPushButton* abandon =
        box.addButton(QString::fromUtf8(texts::kAbandon), QMessageBox::RejectRole);
    box.setDefaultButton(retry);
    box.setEscapeButton(abandon);
    box.exec();
    // For buttons added with their own text exec returns no standard button value, so the clicked
    // button itself is compared.
    return box.clickedButton() == retry;
}

}  // namespace verbamatic

namespace verbamatic {

void CConsoleMessageBoxes::Show(QWidget*, const QString& text, const QString& caption, Icon) {
    ++m_shown;
    // The converted texts are temporaries that live until fprintf returns, so their pointers stay
    // valid for the call.
    std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(),
                 text.toLocal8Bit().constData());
    std::fflush(stderr);
}

}  // namespace verbamatic
