#include "WordLibraryDialog.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMenu>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include "AddLibDialog.h"
#include "AnkiNotesExport.h"
#include "Artwork.h"
#include "ExportDialog.h"
#include "GradedMeanings.h"
#include "ImportDialog.h"
#include "SystemErrorText.h"
#include "Texts.h"
#include "WordParser.h"
#include "ui_WordLibraryDialog.h"

namespace verbamatic {

int CWordLibraryDialog::s_sortColumn = 1;
bool CWordLibraryDialog::s_sortReverse = true;

namespace {

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

// A save dialog with one filter per format; a name typed without an extension gets the
// chosen filter's.
QString ChooseExportFile(QWidget* parent, const QString& suggested) {
    QFileDialog dialog(parent, Utf8(texts::kExportTitle), suggested);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters{
        QStringLiteral("MP3 (*.mp3)"),        QStringLiteral("Opus (*.opus)"),
        QStringLiteral("Ogg Vorbis (*.ogg)"), QStringLiteral("FLAC (*.flac)"),
        QStringLiteral("WAV (*.wav)"),
    };
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QStringLiteral("mp3"));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) {
                         const qsizetype star = filter.indexOf(QStringLiteral("*."));
                         dialog.setDefaultSuffix(filter.mid(star + 2, filter.size() - star - 3));
                     });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().front();
}

QString ShownPath(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

QString ChooseImportFile(QWidget* parent) {
    return QFileDialog::getOpenFileName(
        parent, Utf8(texts::kImportTitle),
        QStandardPaths::writableLocation(QStandardPaths::HomeLocation),
        Utf8(texts::kImportFileFilter));
}

QString ChooseAnkiFile(QWidget* parent, const QString& suggested) {
    QFileDialog dialog(parent, Utf8(texts::kAnkiExportTitle), suggested);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(Utf8(texts::kAnkiExportFilter));
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().front();
}

std::filesystem::path ProgramFolder() {
    return QCoreApplication::applicationDirPath().toStdString();
}

}  // namespace

CWordLibraryDialog::CWordLibraryDialog(IPlaybackControl& playback, IMessageBoxes& messageBoxes,
                                       QWidget* parent)
    : QWidget(parent),
      m_ui(new Ui::WordLibraryDialog),
      m_playback(playback),
      m_messageBoxes(messageBoxes),
      m_chooseExportFile(&ChooseExportFile),
      m_meanings(std::make_shared<CGradedMeanings>(GradedListFolders(ProgramFolder(), Folder()))),
      m_chooseImportFile(&ChooseImportFile),
      m_chooseAnkiFile(&ChooseAnkiFile) {
    m_ui->setupUi(this);
    m_openEditor = [&messageBoxes, meanings = m_meanings](QWidget* owner) {
        CAddLibDialog editor(messageBoxes, owner);
        editor.SetGradedMeanings(meanings);
        return editor.exec() == QDialog::Accepted;
    };
    m_runImport = [&messageBoxes, this](QWidget* owner, const QString& file) {
        CImportDialog dialog(QFile::encodeName(file).toStdString(), Folder(), m_meanings,
                             messageBoxes, owner);
        dialog.Start();
        return dialog.exec() == QDialog::Accepted ? dialog.SavedFileName() : std::string();
    };
    using artwork::LibraryButton;
    const auto pictures = [](CPictureButton* button, LibraryButton kind) {
        button->SetPictures(artwork::LibraryButtonImage(kind, true),
                            artwork::LibraryButtonImage(kind, false));
    };
    pictures(m_ui->buttonPlay, LibraryButton::Play);
    pictures(m_ui->buttonPause, LibraryButton::Pause);
    pictures(m_ui->buttonResume, LibraryButton::Resume);
    pictures(m_ui->buttonStop, LibraryButton::Stop);
    pictures(m_ui->buttonAdd, LibraryButton::Add);
    pictures(m_ui->buttonDelete, LibraryButton::Delete);

    connect(m_ui->buttonAdd, &QPushButton::clicked, this, &CWordLibraryDialog::OnAdd);
    connect(m_ui->buttonDelete, &QPushButton::clicked, this, &CWordLibraryDialog::OnDelete);
    connect(m_ui->buttonPlay, &QPushButton::clicked, this, &CWordLibraryDialog::OnPlay);
    connect(m_ui->buttonPause, &QPushButton::clicked, this, &CWordLibraryDialog::OnPause);
    connect(m_ui->buttonResume, &QPushButton::clicked, this, &CWordLibraryDialog::OnResume);
    connect(m_ui->buttonStop, &QPushButton::clicked, this, &CWordLibraryDialog::OnStop);
    connect(m_ui->m_slider, &CPositionSlider::ReleasedByMouse, this, [this](int position) {
        if (position > 0) {
            m_playback.SeekTo(static_cast<std::uint32_t>(position));
        }
    });

    SetPlayingButtons(false);
    m_ui->m_list->setModel(&m_model);
    connect(m_ui->m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { OnLibrarySelected(current.row()); });
    QHeaderView* header = m_ui->m_list->header();
    header->setSectionsClickable(true);
    header->setSectionsMovable(false);
    header->setStretchLastSection(false);
    header->setSortIndicatorShown(false);
    m_ui->m_list->setColumnWidth(0, 40);
    m_ui->m_list->setColumnWidth(1, 200);
    m_ui->m_list->setColumnWidth(2, 80);
    connect(header, &QHeaderView::sectionClicked, this, &CWordLibraryDialog::OnHeaderClicked);
    m_ui->m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_ui->m_list, &QWidget::customContextMenuRequested, this,
            &CWordLibraryDialog::ShowListMenu);
    // 导入 has no button of its own: the list's menu and Ctrl+I anywhere in the window while the
    // page shows, the tab bar too (where the focus sits after start).
    auto* importAction = new QAction(Utf8(texts::kImportMenu), this);
    importAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    importAction->setShortcutContext(Qt::WindowShortcut);
    connect(importAction, &QAction::triggered, this, &CWordLibraryDialog::OnImport);
    addAction(importAction);
    connect(&m_ankiExport, &QFutureWatcher<AnkiExportOutcome>::finished, this, [this] {
        const AnkiExportOutcome outcome = m_ankiExport.result();
        if (outcome.written) {
            m_messageBoxes.Show(this,
                                Utf8(texts::kAnkiExportDoneFormat)
                                    .arg(outcome.notes)
                                    .arg(outcome.output),
                                ProgramName(), IMessageBoxes::Icon::Information);
        } else {
            m_messageBoxes.Show(this,
                                Utf8(texts::kAnkiExportFailed) +
                                    QString::fromStdString(outcome.error),
                                ProgramName(), IMessageBoxes::Icon::Warning);
        }
    });
    m_ui->m_list->installEventFilter(this);
    // A right click opens the menu of the row under the mouse without choosing it.
    m_ui->m_list->viewport()->installEventFilter(this);
    connect(&m_wordCounter, &QFutureWatcher<CountedLibrary>::finished, this,
            &CWordLibraryDialog::OnWordsCounted);
    // Libraries copied in or deleted by other programs show up without a restart. Changes come
    // in bursts (a copy, a save's temporary file and rename): one refresh after they settle.
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(200);
    connect(&m_refreshTimer, &QTimer::timeout, this, &CWordLibraryDialog::UpdateLibraryList);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_refreshTimer,
            qOverload<>(&QTimer::start));
    RefreshLibraryList();
    // The first control takes the keyboard, as in any dialog: arrows choose a library at once.
    setFocusProxy(m_ui->m_list);
    SetStatus(Utf8(texts::kLibraryReady));
    // Where the learner left off: Play, from the page or from the desktop, goes on with it.
    ChooseLibraryPlayedLast();
    // For scripts that watch the trainer from outside (the whole-program check): every status
    // line is also appended to the file this names.
    if (const QByteArray file = qgetenv("VERBAMATIC_STATUS_LOG"); !file.isEmpty()) {
        m_statusLog.setFileName(QFile::decodeName(file));
        m_statusLog.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
    }
}

void CWordLibraryDialog::SetStatus(const QString& text) {
    m_showsLastPosition = false;
    m_ui->m_info->setText(text);
    if (m_statusLog.isOpen()) {
        m_statusLog.write((text + QLatin1Char('\n')).toUtf8());
    }
}

CWordLibraryDialog::~CWordLibraryDialog() = default;

std::filesystem::path CWordLibraryDialog::Folder() const {
    std::error_code error;
    return LibraryFolder(std::filesystem::current_path(error));
}

QString CWordLibraryDialog::ExportFolder() const {
    const std::string& kept = m_playback.GetOptions().ExportFolder;
    if (!kept.empty()) {
        return QString::fromStdString(kept);
    }
    std::error_code error;
    return ShownPath(std::filesystem::current_path(error));
}

void CWordLibraryDialog::KeepExportFolder(const QString& chosenFile) {
    m_playback.GetOptions().ExportFolder = QFileInfo(chosenFile).absolutePath().toStdString();
}

void CWordLibraryDialog::RefreshLibraryList() {
    s_sortColumn = 1;
    s_sortReverse = true;
    UpdateLibraryList();
}

void CWordLibraryDialog::UpdateLibraryList() {
    const int selected = SelectedRow();
    const std::string selectedName = selected >= 0 ? m_model.Row(selected).name : std::string();
    m_model.SetRows(ListLibraryFolder(Folder()));
    Sort();
    for (int row = 0; row < m_model.rowCount() && !selectedName.empty(); ++row) {
        if (m_model.Row(row).name == selectedName) {
            m_ui->m_list->setCurrentIndex(m_model.index(row, 0));
            break;
        }
    }
    WatchLibraryFolder();
}

void CWordLibraryDialog::WatchLibraryFolder() {
    // The folder itself, and the one it lies in, where it can be made, renamed or removed.
    const std::filesystem::path folder = Folder();
    std::error_code error;
    QStringList wanted{QFile::decodeName(QByteArray::fromStdString(folder.parent_path().string()))};
    if (std::filesystem::is_directory(folder, error)) {
        wanted.append(QFile::decodeName(QByteArray::fromStdString(folder.string())));
    }
    QStringList current = m_watcher.directories();
    if (!current.isEmpty()) {
        m_watcher.removePaths(current);  // a renamed folder's watch would follow it elsewhere
    }
    m_watcher.addPaths(wanted);
}

void CWordLibraryDialog::Sort() {
    m_model.SortRows(s_sortColumn, s_sortReverse);
}

void CWordLibraryDialog::OnHeaderClicked(int column) {
    s_sortColumn = column;
    s_sortReverse = !s_sortReverse;
    Sort();
}

int CWordLibraryDialog::SelectedRow() const {
    const QModelIndexList selected = m_ui->m_list->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.front().row();
}

void CWordLibraryDialog::SetPlayingButtons(bool playing) {
    m_ui->buttonPlay->setEnabled(!playing);
    m_ui->buttonStop->setEnabled(playing);
    m_ui->buttonPause->setEnabled(playing);
    m_ui->buttonResume->setEnabled(false);
}

void CWordLibraryDialog::ShowPosition(std::uint32_t count, std::uint32_t position) {
    m_ui->m_slider->setRange(count > 0 ? 1 : 0, static_cast<int>(count));
    m_ui->m_slider->setValue(static_cast<int>(position));
    m_positionText = Utf8(texts::kPlayingFormat)
                         .replace(QStringLiteral("%d / %d"),
                                  QStringLiteral("%1 / %2").arg(position).arg(count));
    SetStatus(m_positionText);
}

void CWordLibraryDialog::ShowNote(const QString& note) {
    const bool playing = !m_ui->buttonPlay->isEnabled();
    SetStatus(playing && !m_positionText.isEmpty()
                  ? m_positionText + QStringLiteral("    ") + note
                  : note);
}

void CWordLibraryDialog::OnPlaybackMessage(PlaybackMessage message, std::uint32_t wParam,
                                           std::uint32_t lParam) {
    switch (message) {
        case WM_PLAY_LOADED:
            m_playingEmptyLibrary = wParam == 0;
            ShowPosition(wParam, lParam);
            break;
        case WM_PLAY_PROGRESS:
            ShowPosition(wParam, lParam);
            m_playback.KeepPosition(lParam, wParam);
            break;
        case WM_PLAY_ALL_SKIPPED:
            m_playingAllKnown = true;
            break;
        case WM_PLAY_STOPPED: {
            OnStop();
            // A library without a single item, or without a word still to learn, stops as soon
            // as it starts: say why.
            const QString name = LibraryDisplayName(m_playingName.string());
            SetStatus(m_playingEmptyLibrary ? Utf8(texts::kLibraryEmptyFormat).arg(name)
                      : m_playingAllKnown   ? Utf8(texts::kLibraryAllKnownFormat).arg(name)
                                            : Utf8(texts::kPlaybackStopped));
            m_playingEmptyLibrary = false;
            m_playingAllKnown = false;
            break;
        }
    }
}

void CWordLibraryDialog::OnWordHeard(std::string_view word, std::uint32_t,
                                     std::chrono::milliseconds listened) {
    m_playback.KeepHeard(word, listened);
}

void CWordLibraryDialog::OnListEnded(std::uint32_t count) {
    // Played through, even when its last words were passed over: the next Play starts at 1.
    m_playback.KeepPosition(count, count);
}

void CWordLibraryDialog::OnLibrarySelected(int row) {
    if (row < 0 || row >= m_model.rowCount() || !m_ui->buttonPlay->isEnabled()) {
        return;  // while a library plays, the line shows its position
    }
    // Only where Play goes on from: not with resuming off, nor for a library played through.
    const auto last = m_playback.GetOptions().ResumePosition.load() != 0
                          ? m_playback.LastPosition(m_model.Row(row).name)
                          : std::nullopt;
    if (last && last->position < last->count) {
        SetStatus(Utf8(texts::kLastPositionFormat).arg(last->position).arg(last->count));
        m_showsLastPosition = true;
        return;
    }
    // Play starts at its first word: the line tells how many there are.
    if (const auto counted = m_model.CountedWords(row); counted && counted->words) {
        const std::uint32_t words = *counted->words;
        SetStatus(words == 0 ? Utf8(texts::kLibraryEmptyFormat)
                                   .arg(LibraryDisplayName(m_model.Row(row).name))
                             : Utf8(texts::kLibraryWordCountFormat).arg(words));
        m_showsLastPosition = true;
        return;
    }
    if (m_showsLastPosition) {
        // The line spoke of the library chosen before.
        SetStatus(Utf8(texts::kLibraryReady));
    }
    if (!m_model.CountedWords(row)) {
        CountWords(row);
    }
}

void CWordLibraryDialog::CountWords(int row) {
    if (m_wordCounter.isRunning()) {
        return;  // OnWordsCounted looks at the choice again
    }
    const LibraryRow& library = m_model.Row(row);
    // A large library takes a while to read: the window goes on meanwhile.
    m_wordCounter.setFuture(QtConcurrent::run(
        [path = Folder() / library.name, name = library.name, size = library.size] {
            CountedLibrary counted{name, {size, std::nullopt}};
            CWordParser parser;
            if (parser.Load(path.string())) {
                counted.count.words = parser.GetCount();
            }
            return counted;
        }));
}

void CWordLibraryDialog::OnWordsCounted() {
    const CountedLibrary counted = m_wordCounter.result();
    m_model.SetWordCount(counted.name, counted.count);
    // Unless the line has turned to something else meanwhile (Play, an import's outcome).
    if (m_showsLastPosition || m_ui->m_info->text() == Utf8(texts::kLibraryReady)) {
        OnLibrarySelected(SelectedRow());
    }
}

void CWordLibraryDialog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Back from the progress tab, where resuming may have been turned on or off.
    if (m_showsLastPosition || m_ui->m_info->text() == Utf8(texts::kLibraryReady)) {
        OnLibrarySelected(SelectedRow());
    }
}

void CWordLibraryDialog::OnAdd() {
    if (m_openEditor && m_openEditor(this)) {
        RefreshLibraryList();
    }
}

void CWordLibraryDialog::OnDelete() {
    const int row = SelectedRow();
    if (row < 0) {
        m_messageBoxes.Show(this, Utf8(texts::kChooseLibraryToDelete), ProgramFileTitle(),
                            IMessageBoxes::Icon::Information);
        return;
    }
    const std::string name = m_model.Row(row).name;
    const QString shownName = LibraryDisplayName(name);
    if (!m_messageBoxes.AskOkCancel(
            this, Utf8(texts::kConfirmDeleteBefore) + shownName + Utf8(texts::kConfirmDeleteAfter),
            ProgramFileTitle())) {
        return;
    }
    if (!DeleteLibraryFile(Folder(), name)) {
        return;  // the file stays and so does its row
    }
    RefreshLibraryList();
    m_messageBoxes.Show(this, Utf8(texts::kDeletedBefore) + shownName + Utf8(texts::kDeletedAfter),
                        ProgramFileTitle(), IMessageBoxes::Icon::None);
}

void CWordLibraryDialog::OnPlay() {
    const int row = SelectedRow();
    if (row < 0) {
        m_messageBoxes.Show(this, Utf8(texts::kChooseLibraryFirst), ProgramFileTitle(),
                            IMessageBoxes::Icon::None);
        return;
    }
    SetPlayingButtons(true);
    m_playback.SetNotifyWindow(this);
    m_positionText.clear();
    // The whole path, however long the working directory is.
    m_playingName = m_model.Row(row).name;
    m_playingEmptyLibrary = false;
    m_playingAllKnown = false;
    m_playback.GetOptions().LibraryPath = (Folder() / m_playingName).string();
    if (!m_playback.Play() && m_playback.LoadError() != 0) {
        // Gone since the list was read, a folder, a FIFO, unreadable: nothing plays.
        SetPlayingButtons(false);
        SetStatus(Utf8(texts::kLibraryOpenFailedFormat)
                      .arg(LibraryDisplayName(m_playingName.string()),
                           QString::fromStdString(ReadErrorText(m_playback.LoadError()))));
    }
}

bool CWordLibraryDialog::ChooseLibraryPlayedLast() {
    for (const std::string& name : m_playback.LibrariesPlayedLast()) {
        for (int row = 0; row < m_model.rowCount(); ++row) {
            if (m_model.Row(row).name == name) {
                m_ui->m_list->setCurrentIndex(m_model.index(row, 0));
                m_ui->m_list->scrollTo(m_model.index(row, 0));
                return true;
            }
        }
    }
    return false;
}

void CWordLibraryDialog::PlayFromOutside() {
    if (!m_ui->buttonPlay->isEnabled()) {
        return;  // playing already
    }
    if (SelectedRow() < 0 && !ChooseLibraryPlayedLast()) {
        // A modal box here would stack up with every press of a key, perhaps with the window in
        // the tray: the status line says it.
        SetStatus(Utf8(texts::kChooseLibraryFirst));
        return;
    }
    OnPlay();
}

void CWordLibraryDialog::ShowListMenu(const QPoint& where) {
    ShowListMenuFor(m_ui->m_list->indexAt(where), m_ui->m_list->viewport()->mapToGlobal(where));
}

bool CWordLibraryDialog::eventFilter(QObject* watched, QEvent* event) {
    // The view would make the row under a right click the current one, and so the library Play
    // plays: the press goes no further, the menu still opens for that row.
    if (watched == m_ui->m_list->viewport() &&
        (event->type() == QEvent::MouseButtonPress ||
         event->type() == QEvent::MouseButtonDblClick ||
         event->type() == QEvent::MouseButtonRelease) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        return true;
    }
    // The menu key and Shift+F10 open the chosen library's menu, under its row, as a right click
    // does under the mouse: 听写... and the exports are reachable without one.
    if (watched == m_ui->m_list) {
        bool fromKeyboard = false;
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            fromKeyboard = key->key() == Qt::Key_Menu ||
                           (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
        } else if (event->type() == QEvent::ContextMenu) {
            fromKeyboard =
                static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard;
        }
        if (fromKeyboard) {
            const QModelIndex index = m_ui->m_list->currentIndex();
            const QRect row = index.isValid() ? m_ui->m_list->visualRect(index) : QRect();
            ShowListMenuFor(index, m_ui->m_list->viewport()->mapToGlobal(
                                       QPoint(row.left() + row.height(), row.bottom())));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CWordLibraryDialog::ShowListMenuFor(const QModelIndex& index, const QPoint& globalWhere) {
    QMenu menu(this);
    QAction* dictateAction = nullptr;
    QAction* exportAction = nullptr;
    QAction* ankiAction = nullptr;
    // The menu's row is marked, not chosen: Play and the line keep the learner's library. The
    // list may be read again while the menu is open: the row's items find it by its name.
    const std::string name = index.isValid() ? m_model.Row(index.row()).name : std::string();
    if (index.isValid()) {
        m_model.SetMenuRow(index.row());
        dictateAction = menu.addAction(Utf8(texts::kDictationMenu));
        exportAction = menu.addAction(Utf8(texts::kExportMenu));
        // Two exports side by side are easily taken one for the other.
        menu.addSeparator();
        ankiAction = menu.addAction(Utf8(texts::kAnkiExportMenu));
        ankiAction->setEnabled(!m_ankiExport.isRunning());
        menu.addSeparator();
    }
    QAction* importAction = menu.addAction(Utf8(texts::kImportMenu));
    importAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    QAction* chosen = menu.exec(globalWhere);
    m_model.SetMenuRow(-1);
    if (chosen == nullptr) {
        return;
    }
    if (chosen == importAction) {
        OnImport();
        return;
    }
    const int row = m_model.RowOf(name);
    if (row < 0) {
        return;  // gone while the menu was open
    }
    if (chosen == exportAction) {
        OnExport(row);
    } else if (chosen == ankiAction) {
        OnExportToAnki(row);
    } else if (chosen == dictateAction) {
        m_playback.Dictate(name);
    }
}

void CWordLibraryDialog::OnImport() {
    const QString file = m_chooseImportFile ? m_chooseImportFile(this) : QString();
    if (file.isEmpty() || !m_runImport) {
        return;
    }
    const std::string saved = m_runImport(this, file);
    if (saved.empty()) {
        return;
    }
    RefreshLibraryList();
    SelectLibrary(saved);
    SetStatus(Utf8(texts::kImportSavedFormat).arg(LibraryDisplayName(saved)));
}

void CWordLibraryDialog::SelectLibrary(const std::string& name) {
    for (int row = 0; row < m_model.rowCount(); ++row) {
        if (m_model.Row(row).name == name) {
            m_ui->m_list->setCurrentIndex(m_model.index(row, 0));
            m_ui->m_list->scrollTo(m_model.index(row, 0));
            return;
        }
    }
}

void CWordLibraryDialog::OnExportToAnki(int row) {
    if (row < 0 || row >= m_model.rowCount() || m_ankiExport.isRunning()) {
        return;
    }
    const std::filesystem::path library = Folder() / m_model.Row(row).name;
    const QString chosen = m_chooseAnkiFile(this, ExportFolder() + QLatin1Char('/') +
                                                      ShownPath(library.stem()) +
                                                      QStringLiteral(".txt"));
    if (chosen.isEmpty()) {
        return;
    }
    KeepExportFolder(chosen);
    // Reading the library and writing the notes are disk work: off the window thread.
    m_ankiExport.setFuture(QtConcurrent::run(
        [library, chosen, tag = library.stem().string()]() {
            AnkiExportOutcome outcome;
            outcome.output = chosen;
            outcome.written =
                ExportLibraryForAnki(library, tag, QFile::encodeName(chosen).toStdString(),
                                     outcome.error, &outcome.notes);
            return outcome;
        }));
}

void CWordLibraryDialog::OnExport(int row) {
    if (row < 0 || row >= m_model.rowCount()) {
        return;
    }
    const std::filesystem::path library = Folder() / m_model.Row(row).name;
    const QString suggested =
        ExportFolder() + QLatin1Char('/') + ShownPath(library.stem()) + QStringLiteral(".mp3");
    const QString chosen = m_chooseExportFile(this, suggested);
    if (chosen.isEmpty()) {
        return;
    }
    KeepExportFolder(chosen);
    const std::filesystem::path output(QFile::encodeName(chosen).toStdString());
    CExportDialog dialog(library, output, m_playback.GetOptions(), m_exportVoices, this);
    dialog.SetWordFilter(m_playback.WordsToPassOver(m_model.Row(row).name));
    dialog.exec();
    const CLibraryExporter& exporter = dialog.Exporter();
    switch (dialog.Outcome()) {
        case CLibraryExporter::Outcome::Done: {
            QString text = Utf8(texts::kExportDoneFormat)
                               .arg(exporter.Result().recorded)
                               .arg(CExportDialog::ClockText(exporter.Result().audioMs / 1000.0))
                               .arg(ShownPath(output), ShownPath(exporter.CuePath()));
            for (const std::string& notice : dialog.Notices()) {
                text += QLatin1Char('\n') + QString::fromStdString(notice);
            }
            m_messageBoxes.Show(this, text, ProgramName(), IMessageBoxes::Icon::Information);
            break;
        }
        case CLibraryExporter::Outcome::Failed:
            m_messageBoxes.Show(
                this, Utf8(texts::kExportFailed) + QString::fromStdString(exporter.Error()),
                ProgramName(), IMessageBoxes::Icon::Warning);
            break;
        case CLibraryExporter::Outcome::Cancelled:
            break;
    }
}

void CWordLibraryDialog::OnPause() {
    m_playback.Pause();
    m_ui->buttonPause->setEnabled(false);
    m_ui->buttonResume->setEnabled(true);
}

void CWordLibraryDialog::OnResume() {
    m_playback.Resume();
    m_ui->buttonResume->setEnabled(false);
    m_ui->buttonPause->setEnabled(true);
}

void CWordLibraryDialog::OnStop() {
    m_playback.Stop();
    SetPlayingButtons(false);
}

void CWordLibraryDialog::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The list takes the page's width and ends 5 pixels above the slider.
    const int bottom = m_ui->m_slider->geometry().top() - 5;
    m_ui->m_list->setGeometry(0, 0, width(), std::max(bottom, 0));
}

}  // namespace verbamatic
