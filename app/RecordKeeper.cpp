#include "RecordKeeper.h"

#include <QTimer>
#include <cstdio>
#include <system_error>

#include "LibraryFolder.h"
#include "MarkedLibraries.h"
#include "Texts.h"

namespace verbamatic {

namespace {

std::filesystem::path LibFolder() {
    std::error_code noFolder;
    return LibraryFolder(std::filesystem::current_path(noFolder));
}

}  // namespace

CRecordKeeper::CRecordKeeper(const std::filesystem::path& file, QObject* parent)
    : QObject(parent), m_record(CLearnerRecord::Open(file, &m_problem)) {}

CRecordKeeper::~CRecordKeeper() = default;

std::int64_t CRecordKeeper::Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void CRecordKeeper::Start() {
    if (!m_record) {
        // Said once, where the learner looks: the trainer goes on without a record.
        emit Status(QString::fromStdString(m_problem));
        return;
    }
    // 生词本 and 熟词本 follow the record again after a kill that came between a mark and their
    // rewrite.
    std::error_code noFolder;
    const auto lib = LibFolder();
    if (std::filesystem::is_directory(lib, noFolder) && !MarkedLibrariesMatch(*m_record, lib)) {
        WriteLibraries();
    }
    // The record's check ends on its own thread; its verdict, and anything else the record has
    // to say, reaches the status line within a second, and what it could not take is tried
    // again as often.
    // While the check runs it is asked more often, so that the changes held for its answer go
    // in soon after it.
    m_timer = new QTimer(this);
    m_timer->setInterval(m_record->RecordFile().Checking() ? 50 : 1000);
    connect(m_timer, &QTimer::timeout, this, [this] {
        KeepTrying();
        if (!m_record->RecordFile().Checking()) {
            m_timer->setInterval(1000);
        }
    });
    m_timer->start();
    TellNews();
}

bool CRecordKeeper::Took(WriteOutcome outcome) {
    if (outcome.kind() != WriteOutcome::Written) {
        TellNews();
    }
    return outcome.kind() != WriteOutcome::Refused;
}

void CRecordKeeper::TellNews() {
    if (!m_record) {
        return;
    }
    if (const std::string news = m_record->TakeNews(); !news.empty()) {
        emit Status(QString::fromStdString(news));
    }
}

void CRecordKeeper::KeepTrying() {
    if (!m_record) {
        return;
    }
    const bool kept = m_record->HasPending();
    const bool opened = m_record->Opened();
    if (m_record->Owing()) {
        m_record->WritePending();
    }
    const bool changed = (kept && !m_record->HasPending()) || (!opened && m_record->Opened());
    if (changed || m_librariesBehind) {
        // Marks among what was kept back, or a record opened only now: the two libraries and
        // the figures follow the record again.
        WriteLibraries();
    }
    if (changed) {
        emit Changed();
    }
    TellNews();
}

bool CRecordKeeper::WriteLibraries() {
    if (!m_record) {
        return false;
    }
    const auto lib = LibFolder();
    const bool written = WriteMarkedLibraries(*m_record, lib);
    std::error_code noFolder;
    // Without a Lib folder there is nothing to keep in step.
    m_librariesBehind = !written && std::filesystem::is_directory(lib, noFolder);
    return written;
}

void CRecordKeeper::Finish(IMessageBoxes& boxes, QWidget* owner, bool mayAsk) {
    if (!m_record) {
        return;
    }
    if (m_record->HasPending()) {
        m_record->WaitForCheck();  // what waited for the check's answer goes in if it is whole
    }
    const bool kept = m_record->HasPending();
    while (m_record->HasPending() && !m_record->WritePending()) {
        // The last chance: the learner has seen these marked, so they go only when the learner
        // says so.
        const QString text = QString::fromUtf8(texts::kRecordUnsavedFormat)
                                 .arg(QString::fromStdString(m_record->File().string()))
                                 .arg(static_cast<qulonglong>(m_record->PendingCount()));
        if (!mayAsk || !boxes.AskRetryAbandon(owner, text, QString::fromUtf8(texts::kAppName))) {
            std::fprintf(stderr, "Verbamatic: %s\n", text.toLocal8Bit().constData());
            std::fprintf(stderr, "Verbamatic: %s\n", texts::kRecordProgressLost);
            return;
        }
    }
    if (m_record->Owing()) {
        m_record->WritePending();  // the log into the file itself, while there is a chance
    }
    if (kept || m_librariesBehind) {
        WriteLibraries();
    }
}

std::optional<LibraryPosition> CRecordKeeper::LastPosition(const std::string& library) const {
    return m_record ? m_record->Position(library) : std::nullopt;
}

std::vector<std::string> CRecordKeeper::LibrariesPlayedLast() const {
    std::vector<std::string> names;
    if (m_record) {
        for (const CLearnerRecord::LibraryProgress& library : m_record->Positions()) {
            names.push_back(library.library);
        }
    }
    return names;
}

bool CRecordKeeper::KeepPosition(const std::string& library, LibraryPosition position) {
    if (!m_record) {
        return false;
    }
    Took(m_record->SavePosition(library, position, Now()));
    return true;
}

bool CRecordKeeper::KeepHeard(std::string_view word, const std::string& library,
                              std::chrono::milliseconds listened) {
    if (!m_record) {
        return false;
    }
    Took(m_record->RecordHeard(word, library, Now(), listened.count()));
    return true;
}

}  // namespace verbamatic
