#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LearnerRecord.h"
#include "MessageBoxes.h"

class QTimer;
class QWidget;

namespace verbamatic {

// The learner's record as the trainer keeps it while it runs: opened with the window, what it has
// to say told in the status line, changes it kept back tried again, and where the library playing
// has got to and which of its words were heard.
class CRecordKeeper : public QObject {
    Q_OBJECT

public:
    explicit CRecordKeeper(const std::filesystem::path& file, QObject* parent = nullptr);
    ~CRecordKeeper() override;

    // Seconds since the epoch: the time every change is kept at.
    static std::int64_t Now();

    // Null when the record cannot be used; Problem says why.
    CLearnerRecord* Record() { return m_record.get(); }
    const CLearnerRecord* Record() const { return m_record.get(); }
    const std::string& Problem() const { return m_problem; }

    // At start-up: the problem told once, or 生词本 and 熟词本 brought in line with the record and
    // its news followed from now on.
    void Start();
    // A change kept back or refused is told at once; false when it is lost.
    bool Took(WriteOutcome outcome);
    // What became of the record since it was last asked (its check, a failed change), in the
    // status line.
    void TellNews();
    // 生词本 and 熟词本 written again from the record. False when they could not be (a full
    // disk): they are then tried again every second until they are, so that they do not stay
    // behind the record.
    bool WriteLibraries();
    // At exit: what the record still cannot take is said in a box, where the learner tries it
    // again (重试) or lets it go knowingly (放弃); never dropped unsaid. Ended by a signal
    // (`mayAsk` false: a logout or a kill, where nobody may be there to answer and the session
    // manager gives only seconds), it is tried once more and what is lost is said on stderr.
    void Finish(IMessageBoxes& boxes, QWidget* owner, bool mayAsk = true);

    // Where the library of that name in Lib stopped last time; nothing without a record.
    std::optional<LibraryPosition> LastPosition(const std::string& library) const;
    // The names of the libraries played, the last played first.
    std::vector<std::string> LibrariesPlayedLast() const;
    // False without a record, when nothing was given to it.
    bool KeepPosition(const std::string& library, LibraryPosition position);
    bool KeepHeard(std::string_view word, const std::string& library,
                   std::chrono::milliseconds listened);

signals:
    // For the library page's status line (UTF-8 texts).
    void Status(const QString& text);
    // Changes kept back have reached the record at last.
    void Changed();

private:
    // Changes kept back are written when the record takes them again.
    void KeepTrying();

    std::string m_problem;
    std::unique_ptr<CLearnerRecord> m_record;
    QTimer* m_timer = nullptr;
    bool m_librariesBehind = false;
};

}  // namespace verbamatic
