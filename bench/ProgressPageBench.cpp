// The progress page drawn from a record of 100,000 marked words and 1,000 days of listening
// (every day with listening: the longest run of days to count), off screen: reading the figures,
// and reading them with the page painted.
//
//   QT_QPA_PLATFORM=offscreen progress_page_bench

#include <QApplication>
#include <QPixmap>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "ProgressDialog.h"
#include "RecordFixture.h"
#include "TempDir.h"

using namespace verbamatic;
using Clock = std::chrono::steady_clock;

namespace {

class RecordOnly : public IProgressControl {
public:
    RecordOnly(COptions& options, CLearnerRecord& record) : m_options(options), m_record(record) {}
    COptions& GetOptions() override { return m_options; }
    const CLearnerRecord* Record() const override { return &m_record; }
    std::string RecordProblem() const override { return {}; }
    std::string ShownWord() const override { return "abandon"; }
    bool CanUndoMark() const override { return false; }
    bool MarkShownWord(WordMark) override { return false; }
    bool UndoMark() override { return false; }
    void ReviewDueWords() override {}
    void OpenProgressWindow() override {}
    double DesiredRetention() const override { return 0.9; }

private:
    COptions& m_options;
    CLearnerRecord& m_record;
};

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    test::TempDir dir;
    const auto file = dir.path() / "record.sqlite";
    const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    if (!bench::WriteBigRecord(file, 100000, 1000, 100, now)) {
        std::fprintf(stderr, "could not write the record\n");
        return 1;
    }
    auto record = CLearnerRecord::Open(file);
    COptions options(dir.path() / "settings.reg");
    RecordOnly control(options, *record);
    CProgressDialog page(control);
    page.resize(338, 282);
    std::vector<double> reads;
    std::vector<double> draws;
    for (int i = 0; i < 15; ++i) {
        const auto start = Clock::now();
        page.Refresh();
        reads.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        const QPixmap picture = page.grab();
        draws.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::printf("progress page, 100,000 words, 1,000 days in a row: figures %.1f ms, figures and "
                "painting %.1f ms (median of 15; %d days counted)\n",
                Median(reads), Median(draws), page.Figures().daysInARow);
    return 0;
}
