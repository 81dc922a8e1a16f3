#pragma once

#include <QDialog>
#include <QFutureWatcher>
#include <filesystem>
#include <memory>
#include <vector>

#include "LibraryWriter.h"
#include "MessageBoxes.h"

namespace Ui {
class AddLibDialog;
}

namespace verbamatic {

class CGradedMeanings;

// The library editor: a name and rows of word and meaning, typed by the user, saved as a library
// in the folder Lib under the working directory. It always starts empty. Add puts a row at the
// top, so a saved library lists the words from the last added to the first. Save closes the
// dialog with OK; a failed save says so and keeps everything for another try. A word typed with
// the meaning left empty is offered the graded lists' meaning, selected so that typing replaces
// it: a library can be made by typing words only.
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

    // Where offered meanings come from; read off the window thread when the first word is typed.
    void SetGradedMeanings(std::shared_ptr<CGradedMeanings> meanings);
    // Whether the graded lists are ready to offer meanings (tests wait for it).
    bool MeaningsReady() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The word changed: offer its meaning, unless the learner typed one.
    void OfferMeaning();

    std::shared_ptr<CGradedMeanings> m_meanings;
    QFutureWatcher<void> m_loading;
    QString m_offered;  // the meaning last put in the meaning box by the editor itself
    std::unique_ptr<Ui::AddLibDialog> m_ui;
    IMessageBoxes& m_messageBoxes;
};

}  // namespace verbamatic
