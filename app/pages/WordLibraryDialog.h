#pragma once

#include <QFile>
#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>

#include "LibraryExporter.h"
#include "LibraryListModel.h"
#include "MessageBoxes.h"
#include "PlaybackControl.h"

namespace Ui {
class WordLibraryDialog;
}

namespace verbamatic {

class CGradedMeanings;
class CPictureButton;

// The first tab page: the libraries of the folder Lib under the working directory, with their
// numbers, names and sizes; Add (the library editor) and Delete; Play, Pause, Resume and Stop; a
// slider that shows and sets the position; a status line. It plays nothing itself: it drives the
// main window's playback and shows the playback's messages, which reach it on its own thread.
class CWordLibraryDialog : public QWidget, public IPlaybackWindow {
    Q_OBJECT

public:
    // Opens the library editor modally; true when it saved a library.
    using EditorOpener = std::function<bool(QWidget* parent)>;

    CWordLibraryDialog(IPlaybackControl& playback, IMessageBoxes& messageBoxes,
                       QWidget* parent = nullptr);
    ~CWordLibraryDialog() override;

    // Asks where to record a library; an empty name when the user cancels.
    using ExportFileChooser = std::function<QString(QWidget* parent, const QString& suggested)>;

    void SetEditorOpener(EditorOpener opener) { m_openEditor = std::move(opener); }
    void SetExportFileChooser(ExportFileChooser chooser) {
        m_chooseExportFile = std::move(chooser);
    }
    void SetExportVoices(ExportVoices voices) { m_exportVoices = std::move(voices); }
    // Asks which file to import; an empty name when the user cancels.
    using ImportFileChooser = std::function<QString(QWidget* parent)>;
    void SetImportFileChooser(ImportFileChooser chooser) {
        m_chooseImportFile = std::move(chooser);
    }
    // Shows the import of `file` (reading, preview, save) modally; the library's file name when
    // one was saved, else empty.
    using ImportRunner = std::function<std::string(QWidget* parent, const QString& file)>;
    void SetImportRunner(ImportRunner runner) { m_runImport = std::move(runner); }
    // Asks where to write a library for Anki; an empty name when the user cancels.
    void SetAnkiFileChooser(ExportFileChooser chooser) { m_chooseAnkiFile = std::move(chooser); }
    // Lists the folder again, sorted by name from the last, as after Add and Delete.
    void RefreshLibraryList();
    // The status line under the list.
    void SetStatus(const QString& text);
    // A notice on the status line (a mark made or undone); while a library plays, beside its
    // position, which stays in sight.
    void ShowNote(const QString& note);
    // Lists the folder again in the current order, the selection staying on its library.
    void UpdateLibraryList();

    void OnPlaybackMessage(PlaybackMessage message, std::uint32_t wParam,
                           std::uint32_t lParam) override;
    void OnWordHeard(std::string_view word, std::uint32_t position,
                     std::chrono::milliseconds listened) override;
    void OnListEnded(std::uint32_t count) override;

    // The buttons' actions, as clicks run them.
    void OnAdd();
    void OnDelete();
    void OnPlay();
    // Play asked for from outside the window (the desktop's player controls, media keys): no
    // message box, and with nothing chosen the library played last is.
    void PlayFromOutside();
    // Chooses the library played last that is still in the list; false when there is none.
    bool ChooseLibraryPlayedLast();
    void OnPause();
    void OnResume();
    void OnStop();
    void OnHeaderClicked(int column);
    // A library chosen in the list: where it stopped last time, when the record knows.
    void OnLibrarySelected(int row);
    // The list's context menu: records the library of `row` as one sound file.
    void OnExport(int row);
    // 导入...: a word list from another program made a library, which is then selected.
    void OnImport();
    // 导出到 Anki...: the library of `row` as notes that Anki imports.
    void OnExportToAnki(int row);
    // The graded lists' meanings, read the first time an import or the editor needs them.
    const std::shared_ptr<CGradedMeanings>& GradedMeanings() const { return m_meanings; }
    // Makes the library of this file name the selected row, if it is listed.
    void SelectLibrary(const std::string& name);
    bool IsExportingToAnki() const { return m_ankiExport.isRunning(); }

    CLibraryListModel& Model() { return m_model; }
    // One pair for the whole program, as the list's sort is one.
    static int SortColumn() { return s_sortColumn; }
    static bool SortReverse() { return s_sortReverse; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetPlayingButtons(bool playing);
    void ShowListMenu(const QPoint& where);
    void ShowListMenuFor(const QModelIndex& index, const QPoint& globalWhere);
    void ShowPosition(std::uint32_t count, std::uint32_t position);
    // Counts the words of the library on `row` off the window thread; one count at a time, the
    // next one for whatever is chosen when it ends.
    void CountWords(int row);
    void OnWordsCounted();
    void Sort();
    void WatchLibraryFolder();
    // The row under the selection, or -1.
    int SelectedRow() const;
    std::filesystem::path Folder() const;
    // Where an export's save dialog opens: the folder of the last export, first the working one.
    QString ExportFolder() const;
    void KeepExportFolder(const QString& chosenFile);

    std::unique_ptr<Ui::WordLibraryDialog> m_ui;
    IPlaybackControl& m_playback;
    IMessageBoxes& m_messageBoxes;
    CLibraryListModel m_model;
    EditorOpener m_openEditor;
    ExportFileChooser m_chooseExportFile;
    ExportVoices m_exportVoices = ExportVoices::Real();
    std::shared_ptr<CGradedMeanings> m_meanings;
    ImportFileChooser m_chooseImportFile;
    ImportRunner m_runImport;
    ExportFileChooser m_chooseAnkiFile;
    struct AnkiExportOutcome {
        bool written = false;
        std::string error;
        std::size_t notes = 0;
        QString output;
    };
    QFutureWatcher<AnkiExportOutcome> m_ankiExport;
    struct CountedLibrary {
        std::string name;
        CLibraryListModel::WordCount count;
    };
    QFutureWatcher<CountedLibrary> m_wordCounter;
    QFile m_statusLog;
    QFileSystemWatcher m_watcher;
    QTimer m_refreshTimer;
    std::filesystem::path m_playingName;  // the library Play was last pressed for
    QString m_positionText;               // "正在播放: N / M" of the library playing
    bool m_playingEmptyLibrary = false;
    bool m_playingAllKnown = false;
    // The status line speaks of the chosen library: where it resumes, or its size in words.
    bool m_showsLastPosition = false;

    static int s_sortColumn;
    static bool s_sortReverse;
};

}  // namespace verbamatic
