#pragma once

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LibraryExporter.h"

namespace verbamatic {

// Records one library on a thread of its own and shows how far it got: items, hours of audio,
// speed and time left, with a Cancel button (Esc and closing the window cancel too). The
// trainer stays usable meanwhile; the dialog is modal only to the page that opened it.
class CExportDialog : public QDialog {
    Q_OBJECT

public:
    CExportDialog(std::filesystem::path library, std::filesystem::path output,
                  const COptions& settings, ExportVoices voices, QWidget* parent = nullptr);
    ~CExportDialog() override;

    // The words to pass over, as playback passes them over; set before exec.
    void SetWordFilter(const IWordFilter* filter) { m_exporter.SetWordFilter(filter); }
    // Starts the export and returns once it has ended: accepted when the file is written.
    int exec() override;
    // The export's outcome, its result and its notices, once exec has returned.
    CLibraryExporter::Outcome Outcome() const { return m_outcome; }
    const CLibraryExporter& Exporter() const { return m_exporter; }
    const std::vector<std::string>& Notices() const { return m_notices; }

    // h:mm:ss
    static QString ClockText(double seconds);
    // Text for the progress line.
    static QString ProgressText(const ExportProgress& progress);

    void reject() override;  // Cancel, Esc, closing: the export stops and leaves nothing

private:
    class Observer;
    void ShowProgress(const ExportProgress& progress);

    std::filesystem::path m_library;
    std::filesystem::path m_output;
    const COptions& m_settings;
    CLibraryExporter m_exporter;
    std::unique_ptr<Observer> m_observer;
    std::thread m_thread;
    CLibraryExporter::Outcome m_outcome = CLibraryExporter::Outcome::Cancelled;
    std::vector<std::string> m_notices;
    bool m_finished = false;

    QLabel* m_label;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
};

}  // namespace verbamatic
