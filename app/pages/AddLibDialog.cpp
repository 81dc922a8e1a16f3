/*
 * Lets the learner put together a table of words and meanings and has SaveLibraryFile write it
 * out. The two input boxes feed the table: adding and modifying copy from them, and saving reads
 * the rows back from the top. Beside that, a change of the word may fill the meaning box from the
 * graded lists, which a worker thread loads when they are first needed. m_offered remembers that
 * filling, so that the code can tell its own text from the learner's.
 */
#include "AddLibDialog.h"

#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "GradedMeanings.h"
#include "LibraryFolder.h"
#include "WordCollector.h"
#include "SystemErrorText.h"
#include "Texts.h"
#include "ui_AddLibDialog.h"

namespace verbamatic {

namespace {

// A line edit takes a pasted line break as it is; one row of a library is one line, so control
// characters become spaces as they arrive, the cursor staying where it was.
void KeepOnOneLine(QLineEdit* edit) {
    // The setText below emits textChanged again, so this handler runs once more inside itself;
    // that pass finds no control character and ends it. One character gives one space (a tab
    // between "a" and "b" becomes "a b"), so the length and the saved cursor position stay valid.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
        QString line = text;
        bool changed = false;
        for (QChar& c : line) {
            if (c.category() == QChar::Other_Control) {
                c = QLatin1Char(' ');
                changed = true;
            }
        }
        if (changed) {
            const int cursor = edit->cursorPosition();
            edit->setText(line);
            edit->setCursorPosition(cursor);
        }
    });
}

}  // namespace

CAddLibDialog::CAddLibDialog(IMessageBoxes& messageBoxes, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_ui(new Ui::AddLibDialog),
      m_messageBoxes(messageBoxes) {
    m_ui->setupUi(this);
    setFixedSize(size());
    QTableWidget* rows = m_ui->m_rows;
    rows->setColumnCount(3);
    rows->setHorizontalHeaderLabels(
        {QString::fromUtf8("序号"), QString::fromUtf8("英文"), QString::fromUtf8("中文")});
    rows->verticalHeader()->hide();
    rows->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    rows->horizontalHeader()->setStretchLastSection(false);
    rows->setColumnWidth(0, 60);
    rows->setColumnWidth(1, 120);
    rows->setColumnWidth(2, 120);
    for (QLineEdit* edit : {m_ui->m_name, m_ui->m_word, m_ui->m_meaning}) {
        KeepOnOneLine(edit);
    }
    connect(m_ui->buttonAdd, &QPushButton::clicked, this, &CAddLibDialog::OnAdd);
    connect(m_ui->buttonModify, &QPushButton::clicked, this, &CAddLibDialog::OnModify);
    connect(m_ui->buttonDelete, &QPushButton::clicked, this, &CAddLibDialog::OnDelete);
    connect(m_ui->buttonSave, &QPushButton::clicked, this, &CAddLibDialog::accept);
    connect(m_ui->buttonCancel, &QPushButton::clicked, this, &CAddLibDialog::reject);
    connect(m_ui->m_word, &QLineEdit::textChanged, this, &CAddLibDialog::OfferMeaning);
    // A meaning typed by the learner is theirs: it is never replaced by an offer.
    connect(m_ui->m_meaning, &QLineEdit::textEdited, this, [this] { m_offered.clear(); });
    // A word typed while the lists were loading got no offer, so the word box is looked at again,
    // as it reads by then, once the worker is done.
    connect(&m_loading, &QFutureWatcher<void>::finished, this, &CAddLibDialog::OfferMeaning);
    m_ui->m_meaning->installEventFilter(this);
}

// Defined here and not in the header because unique_ptr needs the complete Ui::AddLibDialog to
// delete it.
CAddLibDialog::~CAddLibDialog() = default;

void CAddLibDialog::SetGradedMeanings(std::shared_ptr<CGradedMeanings> meanings) {
    m_meanings = std::move(meanings);
}

bool CAddLibDialog::MeaningsReady() const {
    return m_meanings && m_meanings->IsLoaded();
}

// The meaning box may be filled only while it is empty or still holds the last offer. With the
// offer for "car" in it, typing on to "cart" replaces that offer; one letter edited by hand clears
// m_offered, and the text is then left alone.
void CAddLibDialog::OfferMeaning() {
    if (!m_meanings) {
        return;
    }
    QLineEdit* meaning = m_ui->m_meaning;
    const bool offered = !m_offered.isEmpty() && meaning->text() == m_offered;
    if (!meaning->text().isEmpty() && !offered) {
        return;
    }
    if (!m_meanings->IsLoaded()) {
        // The lists are read once, on a worker: the window never waits for the disk.
        if (!m_loading.isRunning() && !m_ui->m_word->text().trimmed().isEmpty()) {
            // The job holds its own shared_ptr, so the lists stay alive even if the dialog is
            // destroyed while they are being read.
            m_loading.setFuture(QtConcurrent::run([meanings = m_meanings] { meanings->Load(); }));
        }
        return;
    }
    const auto* found = m_meanings->Find(MatchKey(m_ui->m_word->text().trimmed().toStdString()));
    // No match makes the offer empty, and setting it then wipes the offer made for the word as it
    // stood before.
    m_offered = found != nullptr ? QString::fromStdString(found->meaning) : QString();
    // setText emits textChanged but not textEdited, so the handler that clears m_offered does not
    // run for the editor's own text.
    meaning->setText(m_offered);
    if (meaning->hasFocus()) {
        meaning->selectAll();
    }
}

bool CAddLibDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_ui->m_meaning && event->type() == QEvent::FocusIn && !m_offered.isEmpty() &&
        m_ui->m_meaning->text() == m_offered) {
        // After the focus has landed (a click would place the cursor and undo a selection now).
        QTimer::singleShot(0, m_ui->m_meaning, [edit = m_ui->m_meaning] { edit->selectAll(); });
    }
    // The event is only watched, so the box still does its own focus handling.
    return QDialog::eventFilter(watched, event);
}

void CAddLibDialog::OnAdd() {
    QTableWidget* rows = m_ui->m_rows;
    // Numbered 001, 002, 003 ... in the order the rows were added; shown only, never saved.
    const int number = rows->rowCount() + 1;
    rows->insertRow(0);
    // Padded to at least three digits: the eighth row shows 008, the thousandth 1000.
    rows->setItem(0, 0, new QTableWidgetItem(QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'))));
    rows->setItem(0, 1, new QTableWidgetItem(m_ui->m_word->text()));
    rows->setItem(0, 2, new QTableWidgetItem(m_ui->m_meaning->text()));
}

void CAddLibDialog::OnModify() {
    const QModelIndexList selected = m_ui->m_rows->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        return;
    }
    const int row = selected.front().row();
    // OnAdd fills all three cells of a row, so item() finds one here. Column 0 is left alone: a
    // modified row keeps its number.
    m_ui->m_rows->item(row, 1)->setText(m_ui->m_word->text());
    m_ui->m_rows->item(row, 2)->setText(m_ui->m_meaning->text());
}

void CAddLibDialog::OnDelete() {
    const QModelIndexList selected = m_ui->m_rows->selectionModel()->selectedRows();
    if (!selected.isEmpty()) {
        m_ui->m_rows->removeRow(selected.front().row());
    }
}

std::vector<EditorRow> CAddLibDialog::Rows() const {
    std::vector<EditorRow> rows;
    for (int row = 0; row < m_ui->m_rows->rowCount(); ++row) {
        rows.push_back({m_ui->m_rows->item(row, 1)->text().toStdString(),
                        m_ui->m_rows->item(row, 2)->text().toStdString()});
    }
    return rows;
}

void CAddLibDialog::accept() {
    std::error_code noFolder;
    const std::filesystem::path folder = LibraryFolder(std::filesystem::current_path(noFolder));
    // The name goes to the file system as typed, in the file system's encoding.
    const std::string name = QFile::encodeName(m_ui->m_name->text()).toStdString();
    int error = 0;
    // Only Saved gets past this switch. The other results return with the dialog open and the name
    // and rows untouched, so that the learner can try again.
    switch (SaveLibraryFile(folder, name, Rows(), &error)) {
        case SaveLibraryResult::Saved:
            break;
        case SaveLibraryResult::BadName:
            m_messageBoxes.Show(this, QString::fromUtf8(texts::kEditorSaveFailed),
                                ProgramFileTitle(), IMessageBoxes::Icon::Warning);
            return;
        case SaveLibraryResult::WriteFailed:
            // Both values go in with one arg call, so a "%1" inside the file name is not taken for
            // a placeholder.
            m_messageBoxes.Show(
                this,
                QString::fromUtf8(texts::kEditorWriteFailedFormat)
                    .arg(QString::fromStdString(SystemErrorText(error)),
                         QFile::decodeName(QByteArray::fromStdString((folder / name).string()))),
                ProgramFileTitle(), IMessageBoxes::Icon::Warning);
            return;
    }
    m_messageBoxes.Show(this, QString::fromUtf8(texts::kEditorSaved), ProgramFileTitle(),
                        IMessageBoxes::Icon::Information);
    QDialog::accept();
}

}  // namespace verbamatic
