/*
 * Reads a word list file in the background, lets the user edit the words in a table, and saves
 * them as a library, again in the background. Start launches the reading and OnRead either fills
 * the table or closes the dialog; Save checks the name, asks before replacing a file and launches
 * the writing, whose result OnSaved handles. Two future watchers bring the results back to the
 * dialog's thread, so the widgets are not touched by the workers. Closing depends on the stage: a
 * reading is asked to stop and the dialog closes when it has, while a save cannot be interrupted.
 */
#include "ImportDialog.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <atomic>

#include "GradedMeanings.h"
#include "LibraryFolder.h"
#include "SystemErrorText.h"
#include "Texts.h"

namespace verbamatic {

namespace {

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

// Decodes the path's bytes from the file system's encoding for display; Save uses encodeName, the
// opposite step, on the typed name.
QString ShownPath(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

}  // namespace

CImportDialog::CImportDialog(std::filesystem::path file, std::filesystem::path libraryFolder,
                             std::shared_ptr<CGradedMeanings> meanings,
                             IMessageBoxes& messageBoxes, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_file(std::move(file)),
      m_folder(std::move(libraryFolder)),
      m_meanings(std::move(meanings)),
      m_messageBoxes(messageBoxes) {
    setWindowTitle(Utf8(texts::kImportTitle) + QStringLiteral(" - ") +
                   ShownPath(m_file.filename()));
    auto* layout = new QVBoxLayout(this);
    m_fileLabel = new QLabel(Utf8(texts::kImportReadingFormat).arg(ShownPath(m_file)), this);
    m_fileLabel->setWordWrap(true);
    layout->addWidget(m_fileLabel);
    m_progress = new QProgressBar(this);
    // Matches the scale of 0 to 1000 that the reading reports in, so its progress values can go
    // straight to the bar.
    m_progress->setRange(0, 1000);
    layout->addWidget(m_progress);
    m_table = new QTableView(this);
    m_table->setModel(&m_preview);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(false);
    m_table->setColumnWidth(CImportPreviewModel::WordColumn, 140);
    m_table->setColumnWidth(CImportPreviewModel::PhoneticColumn, 110);
    m_table->setColumnWidth(CImportPreviewModel::MeaningColumn, 300);
    m_table->setColumnWidth(CImportPreviewModel::SourceColumn, 110);
    layout->addWidget(m_table, 1);
    m_counts = new QLabel(this);
    m_counts->setWordWrap(true);
    layout->addWidget(m_counts);
    auto* nameRow = new QHBoxLayout;
    auto* nameLabel = new QLabel(Utf8(texts::kImportName), this);
    m_name = new QLineEdit(this);
    // Suggests the file's name without its last extension: words.txt gives words.
    m_name->setText(ShownPath(m_file.stem()));
    nameLabel->setBuddy(m_name);
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(m_name, 1);
    nameRow->addWidget(new QLabel(QStringLiteral(".lib"), this));
    layout->addLayout(nameRow);
    auto* buttons = new QHBoxLayout;
    m_drop = new QPushButton(Utf8(texts::kImportDropRows), this);
    m_save = new QPushButton(Utf8(texts::kImportSave), this);
    m_cancel = new QPushButton(Utf8(texts::kImportCancel), this);
    m_save->setDefault(true);
    buttons->addWidget(m_drop);
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    resize(720, 520);

    connect(m_drop, &QPushButton::clicked, this, &CImportDialog::DropSelectedRows);
    connect(m_save, &QPushButton::clicked, this, &CImportDialog::Save);
    connect(m_cancel, &QPushButton::clicked, this, &CImportDialog::reject);
    auto* deleteKey = new QShortcut(QKeySequence::Delete, m_table);
    // The shortcut works only while the table itself has the focus. In an open cell editor or the
    // name field, Delete keeps its usual meaning of deleting text.
    deleteKey->setContext(Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, &CImportDialog::DropSelectedRows);
    // The counts follow the model's own signals, so code that edits the list need not refresh
    // them.
    connect(&m_preview, &QAbstractItemModel::dataChanged, this, &CImportDialog::ShowCounts);
    connect(&m_preview, &QAbstractItemModel::modelReset, this, &CImportDialog::ShowCounts);
    // The watchers are connected here, before Start or Save gives them a future, so that even a
    // very quick finish is not missed.
    connect(&m_reading, &QFutureWatcher<WordListImport>::progressValueChanged, m_progress,
            &QProgressBar::setValue);
    connect(&m_reading, &QFutureWatcher<WordListImport>::finished, this, &CImportDialog::OnRead);
    connect(&m_saving, &QFutureWatcher<SaveOutcome>::finished, this, &CImportDialog::OnSaved);
    // The dialog opens busy, with nothing to edit until OnRead has filled the table.
    SetBusy(true);
}

CImportDialog::~CImportDialog() {
    // The reading goes on without us if it must: it holds everything it uses, and its result
    // goes nowhere. It stops at once, at its flag.
    m_cancelReading->store(true);
    // Results not yet delivered are dropped; the worker itself stops through the flag set above.
    m_reading.cancel();
}

// The cancel button is left out on purpose of this switch: it has to stay usable during a reading,
// and reject alone disables it.
void CImportDialog::SetBusy(bool busy) {
    m_progress->setVisible(busy);
    m_table->setEnabled(!busy);
    m_name->setEnabled(!busy);
    m_drop->setEnabled(!busy);
    m_save->setEnabled(!busy);
}

// Launches the reading and returns at once; the result arrives in OnRead. The worker gets its own
// copy of the path and shares ownership of the meanings and the flag, so it can outlive the
// dialog.
void CImportDialog::Start() {
    // The flag is the reading's own: 取消 reaches it at once, wherever the reading is (a progress
    // report may be far off while an Anki package's notes are read).
    m_reading.setFuture(QtConcurrent::run(
        [](QPromise<WordListImport>& promise, std::filesystem::path file,
           std::shared_ptr<CGradedMeanings> meanings, std::shared_ptr<std::atomic<bool>> cancel) {
            promise.setProgressRange(0, 1000);
            ImportControl control;
            // A plain pointer is enough, since the worker's shared pointer keeps the flag alive
            // for the whole call.
            control.cancel = cancel.get();
            control.progress = [&promise](std::uint64_t done, std::uint64_t total) {
                // A total of zero gives no measure and leaves the bar where it is. Otherwise done
                // is capped at total and multiplied before the division, as integers would round
                // down to 0 the other way: 512 of 2048 gives 512000 / 2048 = 250.
                if (total > 0) {
                    promise.setProgressValue(static_cast<int>(std::min<std::uint64_t>(done, total) *
                                                              1000 / total));
                }
            };
            promise.addResult(ImportWordList(file, meanings.get(), control));
        },
        m_file, m_meanings, m_cancelReading));
}

// Ends the reading in one of two ways: the dialog closes, or the table is filled and opened for
// editing. The closing paths call QDialog::reject directly, as this class's reject is the one that
// asks a reading to stop. ReadingEnded is sent last on each path, so its listeners find the dialog
// in its final state.
void CImportDialog::OnRead() {
    // Checked before result() is called, which needs a result to be there.
    if (m_reading.future().resultCount() == 0) {
        QDialog::reject();  // cancelled before it had a result
        emit ReadingEnded();
        return;
    }
    m_import = m_reading.result();
    // The outcome alone is not enough: the user may cancel when the reading has already succeeded
    // but its finished signal is still waiting. The flag set in reject closes the dialog then too.
    if (m_closeWhenRead || m_import.outcome == WordListImport::Outcome::Cancelled) {
        QDialog::reject();
        emit ReadingEnded();
        return;
    }
    if (m_import.outcome == WordListImport::Outcome::Failed) {
        // Shown before the dialog closes, since the dialog is the message's parent.
        m_messageBoxes.Show(this,
                            Utf8(texts::kImportFailedFormat)
                                .arg(ShownPath(m_file.filename()),
                                     QString::fromStdString(m_import.error)),
                            ProgramFileTitle(), IMessageBoxes::Icon::Warning);
        QDialog::reject();
        emit ReadingEnded();
        return;
    }
    // The format and what was passed over; the words' counts follow the edits below the list.
    QStringList summary = QString::fromStdString(ImportSummary(m_import)).split(QLatin1Char('\n'));
    // A summary of a single line has no second line to remove and is shown whole.
    if (summary.size() > 1) {
        summary.removeAt(1);
    }
    m_fileLabel->setText(ShownPath(m_file) + QLatin1Char('\n') + summary.join(QLatin1Char('\n')));
    m_preview.SetWords(std::move(m_import.words));
    // A moved-from vector has unspecified contents; clearing it leaves it surely empty.
    m_import.words.clear();
    // A file without transcriptions does not need their column.
    const auto& words = m_preview.Words();
    // An empty list has no transcription either, so its column is hidden as well.
    m_table->setColumnHidden(CImportPreviewModel::PhoneticColumn,
                             std::none_of(words.begin(), words.end(), [](const ImportedWord& word) {
                                 return !word.phonetic.empty();
                             }));
    SetBusy(false);
    ShowCounts();
    // Has to come after SetBusy(false), because a disabled widget does not take the focus.
    m_table->setFocus();
    emit ReadingEnded();
}

void CImportDialog::ShowCounts() {
    m_counts->setText(Utf8(texts::kImportCountsFormat)
                          .arg(m_preview.rowCount())
                          .arg(m_preview.FilledIn())
                          .arg(m_preview.WithoutMeaning())
                          .arg(m_preview.Dropped()));
}

void CImportDialog::DropSelectedRows() {
    // The selection's ranges row by row: selectedRows() would build an index per cell and
    // check each row against every range.
    std::vector<int> rows;
    // The rows are gathered first and dropped in one call, so the selection is not walked while
    // the model changes. Ranges of rows 2 to 4 and row 7 give 2, 3, 4 and 7; nothing here sorts
    // them, so they come in the selection's own order.
    for (const QItemSelectionRange& range : m_table->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            rows.push_back(row);
        }
    }
    m_preview.DropRows(rows);
}

// Checks everything that needs the user on the dialog's thread, then hands the writing to a
// worker. Each failed check returns with the dialog still open and the list untouched.
void CImportDialog::Save() {
    if (IsReading() || IsSaving()) {
        return;
    }
    // The name as the editor takes it: as typed, in the file system's encoding.
    const std::string name = QFile::encodeName(m_name->text()).toStdString();
    // The zero byte is looked for separately because a std::string can hold one in the middle,
    // while system calls would take the name as ending there.
    if (!IsPlainLibraryName(name) || name.find('\0') != std::string::npos) {
        m_messageBoxes.Show(this, Utf8(texts::kEditorSaveFailed), ProgramFileTitle(),
                            IMessageBoxes::Icon::Warning);
        return;
    }
    if (m_preview.rowCount() == 0) {
        m_messageBoxes.Show(this, Utf8(texts::kImportNoWords), ProgramFileTitle(),
                            IMessageBoxes::Icon::Warning);
        return;
    }
    const std::string fileName = ImportedLibraryFileName(name);
    // symlink_status does not follow links, so a link whose target is gone still counts as an
    // existing file and is asked about. If the status cannot be read, the file counts as absent
    // and the save goes ahead.
    std::error_code error;
    const bool exists =
        std::filesystem::exists(std::filesystem::symlink_status(m_folder / fileName, error));
    if (exists && !m_messageBoxes.AskOkCancel(
                      this, Utf8(texts::kImportReplaceFormat).arg(ShownPath(fileName)),
                      ProgramFileTitle())) {
        return;
    }
    // Kept apart from m_savedFileName, which OnSaved sets only when the file was really written.
    m_savingName = fileName;
    SetBusy(true);
    m_progress->setRange(0, 0);  // writing: no measure, only that it goes on
    // The worker gets copies of the folder, the name and the words and uses no member of the
    // dialog, so the two threads share no data.
    m_saving.setFuture(QtConcurrent::run(
        [folder = m_folder, name, words = m_preview.Words(), exists]() {
            SaveOutcome outcome{SaveImportResult::WriteFailed, 0};
            // exists can be true here only if the user has agreed to replace the file. If it is
            // false and a file has appeared meanwhile, the save can answer Exists, which OnSaved
            // reports.
            outcome.result = SaveImportedLibrary(folder, name, words, exists, &outcome.error);
            return outcome;
        }));
}

// On success the saved name is set before SavingEnded goes out, so listeners can read it, and the
// dialog then closes. On the other outcomes a message is shown and the dialog stays open with its
// words and name, ready for another try.
void CImportDialog::OnSaved() {
    const SaveOutcome outcome = m_saving.result();
    // Undoes the busy range of 0 to 0 that Save set.
    m_progress->setRange(0, 1000);
    SetBusy(false);
    switch (outcome.result) {
        case SaveImportResult::Saved:
            m_savedFileName = m_savingName;
            emit SavingEnded();
            QDialog::accept();
            return;
        case SaveImportResult::BadName:
            m_messageBoxes.Show(this, Utf8(texts::kEditorSaveFailed), ProgramFileTitle(),
                                IMessageBoxes::Icon::Warning);
            break;
        case SaveImportResult::Exists:
            // Made by someone else since we asked: ask again at the next 保存.
            m_messageBoxes.Show(this,
                                Utf8(texts::kImportReplaceFormat).arg(ShownPath(m_savingName)),
                                ProgramFileTitle(), IMessageBoxes::Icon::Warning);
            break;
        case SaveImportResult::WriteFailed:
            m_messageBoxes.Show(this,
                                Utf8(texts::kEditorWriteFailedFormat)
                                    .arg(QString::fromStdString(SystemErrorText(outcome.error)),
                                         ShownPath(m_folder / m_savingName)),
                                ProgramFileTitle(), IMessageBoxes::Icon::Warning);
            break;
    }
    emit SavingEnded();
}

// Cancel, Esc and closing the window all come here. During a reading this only asks it to stop,
// and OnRead closes the dialog; a second call meanwhile sets the same values again and changes
// nothing.
void CImportDialog::reject() {
    if (IsSaving()) {
        return;  // a save is one step; its end closes or reopens the dialog
    }
    if (IsReading()) {
        m_fileLabel->setText(Utf8(texts::kImportCancelling));
        m_cancel->setEnabled(false);
        m_closeWhenRead = true;
        m_cancelReading->store(true);  // the reading ends with its outcome Cancelled
        return;  // closes when the reading has stopped
    }
    QDialog::reject();
}

}  // namespace verbamatic
