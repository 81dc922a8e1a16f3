/*
 * Runs a library export on a worker thread while a modal dialog shows how it goes. exec starts the
 * thread and enters the dialog's event loop; the observer and the thread's last step post their
 * calls to the dialog, so widgets, notices, outcome and the finished flag are touched on the
 * dialog's thread alone. Cancelling is a request: the dialog stays open until the worker has
 * posted its outcome. exec joins the thread before it returns, so the results can then be read
 * without a lock.
 */
#include "ExportDialog.h"

#include <QFile>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "Texts.h"

namespace verbamatic {

// Rounds to the nearest second and treats negative times as zero; hours are not padded or wrapped.
// For example, 3725.4 becomes 3725 seconds and reads 1:02:05.
QString CExportDialog::ClockText(double seconds) {
    const long long total = std::llround(std::max(seconds, 0.0));
    return QStringLiteral("%1:%2:%3")
        .arg(total / 3600)
        .arg(total / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(total % 60, 2, 10, QLatin1Char('0'));
}

// Runs on the export's thread; everything it shows is posted to the dialog's.
class CExportDialog::Observer : public IExportObserver {
public:
    explicit Observer(CExportDialog* dialog) : m_dialog(dialog) {}
    // The progress is captured by value because the posted call runs later, when the exporter's
    // own object may have changed.
    void OnProgress(const ExportProgress& progress) override {
        QMetaObject::invokeMethod(
            m_dialog, [dialog = m_dialog, progress] { dialog->ShowProgress(progress); },
            Qt::QueuedConnection);
    }
    // Queued calls to one object run in the order they were posted, so notices sent during the run
    // are stored before the outcome closes the dialog.
    void OnNotice(const std::string& text) override {
        QMetaObject::invokeMethod(
            m_dialog, [dialog = m_dialog, text] { dialog->m_notices.push_back(text); },
            Qt::QueuedConnection);
    }

private:
    CExportDialog* m_dialog;
};

// The settings are kept by reference, not copied, so the caller's object must outlive the export.
CExportDialog::CExportDialog(std::filesystem::path library, std::filesystem::path output,
                             const COptions& settings, ExportVoices voices, QWidget* parent)
    : QDialog(parent),
      m_library(std::move(library)),
      m_output(std::move(output)),
      m_settings(settings),
      m_exporter(std::move(voices)),
      m_observer(std::make_unique<Observer>(this)),
      m_label(new QLabel(this)),
      m_bar(new QProgressBar(this)),
      m_cancel(new QPushButton(QString::fromUtf8(texts::kExportCancel), this)) {
    setWindowTitle(QString::fromUtf8(texts::kExportTitle));
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    // Both names go into a single arg call, so a %2 inside the library's name is not taken for a
    // placeholder.
    auto* name = new QLabel(
        QString::fromUtf8(texts::kExportingFormat)
            .arg(QFile::decodeName(QByteArray::fromStdString(m_library.filename().string())),
                 QFile::decodeName(QByteArray::fromStdString(m_output.string()))),
        this);
    name->setWordWrap(true);
    layout->addWidget(name);
    layout->addWidget(m_bar);
    layout->addWidget(m_label);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    m_bar->setRange(0, 0);  // busy until the library is loaded
    m_label->setText(QString::fromUtf8(texts::kExportOpening));
    m_label->setMinimumWidth(420);
    connect(m_cancel, &QPushButton::clicked, this, &CExportDialog::reject);
}

// Destroying a thread that is still joinable would end the program. After a normal exec the thread
// is already joined and this does nothing more than ask for a cancel.
CExportDialog::~CExportDialog() {
    m_exporter.Cancel();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

QString CExportDialog::ProgressText(const ExportProgress& progress) {
    const double elapsed = std::chrono::duration<double>(progress.elapsed).count();
    const double audio = static_cast<double>(progress.audioMs) / 1000.0;
    QString left = QStringLiteral("--:--:--");
    // The time left assumes the remaining items take as long as the average so far: 50 of 200 done
    // in 100 seconds gives 100 / 50 * 150 = 300 seconds, shown as 0:05:00. With nothing done there
    // is no average, so the dashes stay.
    if (progress.done > 0) {
        left = ClockText(elapsed / progress.done * (progress.total - progress.done));
    }
    return QString::fromUtf8(texts::kExportProgressFormat)
        .arg(progress.done)
        .arg(progress.total)
        .arg(audio / 3600.0, 0, 'f', 2)
        .arg(elapsed > 0 ? audio / elapsed : 0.0, 0, 'f', 0)
        .arg(left);
}

void CExportDialog::ShowProgress(const ExportProgress& progress) {
    // Without a total the bar keeps its busy look.
    if (progress.total == 0) {
        return;
    }
    // The counts are unsigned but the bar takes int, hence the cap on both.
    m_bar->setRange(0, static_cast<int>(std::min<std::uint32_t>(progress.total, INT32_MAX)));
    m_bar->setValue(static_cast<int>(std::min<std::uint32_t>(progress.done, INT32_MAX)));
    m_label->setText(ProgressText(progress));
}

int CExportDialog::exec() {
    m_finished = false;
    m_thread = std::thread([this] {
        const auto outcome = m_exporter.Run(m_library, m_output, m_settings, {}, m_observer.get());
        // Dropped if the dialog is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, outcome] {
                m_outcome = outcome;
                m_finished = true;
                done(outcome == CLibraryExporter::Outcome::Done ? Accepted : Rejected);
            },
            Qt::QueuedConnection);
    });
    const int result = QDialog::exec();
    // Closed from outside (the program ends): the export must not outlive the dialog's owner.
    m_exporter.Cancel();
    // Joined before m_finished is read: if the loop ended without the posted outcome having run,
    // the result counts as cancelled.
    m_thread.join();
    if (!m_finished) {
        m_outcome = CLibraryExporter::Outcome::Cancelled;
    }
    return result;
}

void CExportDialog::reject() {
    if (m_finished) {
        QDialog::reject();
        return;
    }
    // The export ends within moments and removes what it wrote; the dialog closes when it has.
    m_exporter.Cancel();
    m_cancel->setEnabled(false);
    m_label->setText(QString::fromUtf8(texts::kExportCancelling));
}

}  // namespace verbamatic
