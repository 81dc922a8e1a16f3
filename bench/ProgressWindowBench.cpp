// The progress window's first paint over a record of 100,000 words, 1,000,000 reviews and 1,000
// days of listening, off screen: reading the figures, then drawing the whole window at 1366×768.
// The first window pays for a cold record; the median is over fresh windows after it.
//
//   QT_QPA_PLATFORM=offscreen progress_window_bench

#include <QApplication>
#include <QPixmap>
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "ProgressWindow.h"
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
    std::string ShownWord() const override { return {}; }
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

double Ms(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    test::TempDir dir;
    const auto file = dir.path() / "record.sqlite";
    const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    // 100 words heard a day for 1,000 days; a million reviews, 30 s apart (the last 347 days).
    if (!bench::WriteBigRecord(file, 100000, 1000, 100, now) ||
        !bench::WriteBigSchedule(file, 100000, 1000000, now)) {
        std::fprintf(stderr, "could not write the record\n");
        return 1;
    }
    auto record = CLearnerRecord::Open(file);
    COptions options(dir.path() / "settings.reg");
    options.ProgressChartDays = 365;
    RecordOnly control(options, *record);
    // The window draws at once with what it has, and again when the reader's history comes.
    std::vector<double> firsts;
    std::vector<double> filled;
    for (int i = 0; i < 8; ++i) {
        const auto start = Clock::now();
        CProgressWindow window(control);
        window.resize(1366, 768);
        window.show();
        const QPixmap first = window.grab();
        firsts.push_back(Ms(Clock::now() - start));
        while (window.HistoriesShown() == 0) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        const QPixmap whole = window.grab();
        filled.push_back(Ms(Clock::now() - start));
    }
    const double firstFirst = firsts.front();
    const double firstFilled = filled.front();
    std::sort(firsts.begin() + 1, firsts.end());
    std::sort(filled.begin() + 1, filled.end());
    std::printf("progress window, 100,000 words, 1,000,000 reviews, 1,000 days, 1366x768: first "
                "paint %.1f ms, with the record's figures %.1f ms (cold); later windows %.1f ms "
                "and %.1f ms (median of 7)\n",
                firstFirst, firstFilled, firsts[4], filled[4]);
    return 0;
}
