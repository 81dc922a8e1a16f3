#pragma once

#include <QDialog>
#include <filesystem>
#include <memory>
#include <vector>

#include "LibraryWriter.h"
#include "MessageBoxes.h"

namespace Ui {
class AddLibDialog;
}

namespace verbamatic {

// The library editor: a name and rows of word and meaning, typed by the user, saved as a library
// in the folder Lib under the working directory. It always starts empty. Add puts a row at the
// top, so a saved library lists the words from the last added to the first. Save closes the
// dialog with OK; a failed save says so and keeps everything for another try.
class CAddLibDialog : public QDialog {
    Q_OBJECT

public:
    explicit CAddLibDialog(IMessageBoxes& messageBoxes, QWidget* parent = nullptr);
    ~CAddLibDialog() override;

    void OnAdd();
    void OnModify();
    void OnDelete();
    // Save: writes the file, then closes with OK; stays open when the file cannot be written.
    void accept() override;

    // The rows from the top, as they will be saved.
    std::vector<EditorRow> Rows() const;

private:
    std::unique_ptr<Ui::AddLibDialog> m_ui;
    IMessageBoxes& m_messageBoxes;
};

}  // namespace verbamatic
