#pragma once

#include <QDialog>
#include <QFutureWatcher>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "ImportPreviewModel.h"
#include "ImportedLibraryWriter.h"
#include "MessageBoxes.h"
#include "WordListImporter.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace verbamatic {

class CGradedMeanings;

// Imports one word list: reads it off the window thread with a progress bar and a Cancel
// button, then shows what it read (every word, its meaning and where the meaning came from, and
// the counts) for the learner to edit or drop rows and name the library. 保存 writes it (again
// off the window thread) and closes with OK; 取消 closes without writing anything.
class CImportDialog : public QDialog {
    Q_OBJECT

public:
    CImportDialog(std::filesystem::path file, std::filesystem::path libraryFolder,
                  std::shared_ptr<CGradedMeanings> meanings, IMessageBoxes& messageBoxes,
                  QWidget* parent = nullptr);
    ~CImportDialog() override;

    // Starts reading; the dialog shows progress until the preview is ready.
    void Start();
    bool IsReading() const { return m_reading.isRunning(); }
    bool IsSaving() const { return m_saving.isRunning(); }
    // 保存: checks the name, asks before replacing a library, and writes.
    void Save();
    // Drops the selected rows of the preview.
    void DropSelectedRows();
    void reject() override;  // 取消, Esc, closing: stops reading and writes nothing

    CImportPreviewModel& Preview() { return m_preview; }
    QTableView* Table() const { return m_table; }
    QLineEdit* NameEdit() const { return m_name; }
    // The file name of the library saved, once the dialog closed with OK.
    const std::string& SavedFileName() const { return m_savedFileName; }
    const WordListImport& Import() const { return m_import; }

signals:
    // The file has been read (or failed, or was cancelled); the preview shows it.
    void ReadingEnded();
    void SavingEnded();

private:
    void OnRead();
    void OnSaved();
    void ShowCounts();
    void SetBusy(bool busy);

    std::filesystem::path m_file;
    std::filesystem::path m_folder;
    std::shared_ptr<CGradedMeanings> m_meanings;
    IMessageBoxes& m_messageBoxes;
    CImportPreviewModel m_preview;
    WordListImport m_import;
    QFutureWatcher<WordListImport> m_reading;
    // Shared with the reading, which may outlive the dialog.
    std::shared_ptr<std::atomic<bool>> m_cancelReading = std::make_shared<std::atomic<bool>>(false);
    struct SaveOutcome {
        SaveImportResult result;
        int error;
    };
    QFutureWatcher<SaveOutcome> m_saving;
    std::string m_savingName;
    std::string m_savedFileName;
    bool m_closeWhenRead = false;

    QLabel* m_fileLabel;
    QProgressBar* m_progress;
    QTableView* m_table;
    QLabel* m_counts;
    QLineEdit* m_name;
    QPushButton* m_drop;
    QPushButton* m_save;
    QPushButton* m_cancel;
};

}  // namespace verbamatic
