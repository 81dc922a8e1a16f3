// Records a library with the real engines and the default settings and reports speed (as a
// multiple of real time), peak memory and the size per hour of audio.
//
//   export_bench LIBRARY OUTPUT [LAST]    (the format follows OUTPUT's extension; LAST limits
//                                          the items; the files are removed afterwards)

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "CueList.h"
#include "LibraryExporter.h"

using namespace verbamatic;

namespace {

double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Keeps the peak of the resident size sampled during the run, to show it stays flat.
class MemoryWatch : public IExportObserver {
public:
    void OnProgress(const ExportProgress& progress) override {
        if (progress.done > 0 && m_first < 0 && progress.done * 10 >= progress.total) {
            m_first = PeakResidentMegabytes();  // after a tenth of the items
        }
    }
    void OnNotice(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    double FirstTenth() const { return m_first; }

private:
    double m_first = -1;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s LIBRARY OUTPUT [LAST]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path output = argv[2];
    ExportRange range;
    if (argc > 3) {
        range.last = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));
    }
    // Defaults: the settings a first-time user has.
    COptions settings{std::filesystem::path{}};
    CLibraryExporter exporter;
    MemoryWatch watch;
    if (exporter.Run(argv[1], output, settings, range, &watch) != CLibraryExporter::Outcome::Done) {
        std::fprintf(stderr, "%s\n", exporter.Error().c_str());
        return 1;
    }
    const ExportProgress& result = exporter.Result();
    const double seconds = std::chrono::duration<double>(result.elapsed).count();
    const double audioHours = static_cast<double>(result.audioMs) / 3600000.0;
    const double megabytes = static_cast<double>(std::filesystem::file_size(output)) / 1e6;
    std::printf(
        "%s: %u items, %.2f h of audio in %.1f s = %.0fx real time; peak resident "
        "%.1f MB (%.1f MB after a tenth); %.1f MB = %.1f MB per hour of audio\n",
        output.extension().c_str(), result.done, audioHours, seconds, audioHours * 3600.0 / seconds,
        PeakResidentMegabytes(), watch.FirstTenth(), megabytes, megabytes / audioHours);
    std::filesystem::remove(output);
    std::filesystem::remove(CCueList::PathFor(output));
    return 0;
}
