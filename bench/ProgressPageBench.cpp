// The 进度 tab over a record of 100,000 marked words, 1,000 days of listening (every day: the
// longest run of days to count) and 1,000,000 reviews, counted in Asia/Shanghai, off screen:
// the figures as its reader reads them, cold and warm; the tab from shown to its figures painted,
// cold and warm; keys in the daily review limit; and the window thread's longest call meanwhile.
//
//   QT_QPA_PLATFORM=offscreen progress_page_bench

#include <QCoreApplication>
#include <QPixmap>
#include <QSpinBox>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include "ProgressDialog.h"
#include "RecordFixture.h"
#include "TempDir.h"
#include "WindowThreadWatch.h"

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

// The thread's own processor time: what a read costs whatever else the machine runs.
double ThreadCpuMs() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) * 1000.0 + static_cast<double>(time.tv_nsec) / 1e6;
}

double Ms(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Sleeps until an event comes, as the window's own loop does: processEvents with a time limit
// would spin through it and take a core from the reader.
template <typename Condition>
void WaitUntil(Condition done) {
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::UseLearnersZone();
    bench::CTimedApplication application(argc, argv);
    test::TempDir dir;
    const auto file = dir.path() / "record.sqlite";
    const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    if (!bench::WriteBigRecord(file, 100000, 1000, 100, now) ||
        !bench::WriteBigSchedule(file, 100000, 1000000, now)) {
        std::fprintf(stderr, "could not write the record\n");
        return 1;
    }

    // The figures alone, through a connection of their own as the tab's reader has: the first
    // read is cold.
    std::vector<double> reads;
    std::vector<double> cpu;
    int daysInARow = 0;
    {
        auto reading = CLearnerRecord::OpenForReading(file);
        for (int i = 0; i < 16; ++i) {
            const auto start = Clock::now();
            const double startCpu = ThreadCpuMs();
            daysInARow = ReadProgressFigures(*reading, now).daysInARow;
            reads.push_back(Ms(Clock::now() - start));
            cpu.push_back(ThreadCpuMs() - startCpu);
        }
    }
    const double coldRead = reads.front();
    const double coldCpu = cpu.front();
    reads.erase(reads.begin());
    cpu.erase(cpu.begin());

    auto record = CLearnerRecord::Open(file);
    // The start-up's page check of the record reads all of it on a thread of its own: over
    // before anything is timed.
    record->WaitForCheck();
    COptions options(dir.path() / "settings.reg");
    options.DailyReviewLimit = 100;
    RecordOnly control(options, *record);
    CProgressDialog page(control);
    page.resize(338, 282);
    application.Reset();
    // Shown for the first time: its reader opens the record; until the figures are painted.
    auto start = Clock::now();
    application.Timed("show", [&] { page.show(); });
    WaitUntil([&] { return page.FiguresShown() == 1; });
    application.Timed("paint", [&] { page.grab(); });
    const double coldShown = Ms(Clock::now() - start);
    // Read again as the record changes.
    std::vector<double> shown;
    std::vector<double> came;
    for (int i = 0; i < 15; ++i) {
        start = Clock::now();
        application.Timed("Refresh", [&] { page.Refresh(); });
        WaitUntil([&] { return !page.IsReading(); });
        came.push_back(Ms(Clock::now() - start));
        application.Timed("paint", [&] { page.grab(); });
        shown.push_back(Ms(Clock::now() - start));
    }
    // Keys in the daily limit.
    auto* limit = page.findChild<QSpinBox*>(QStringLiteral("spinReviewLimit"));
    const int before = page.FiguresShown();
    double longestKey = 0;
    for (int value = 1; value <= 30; ++value) {
        start = Clock::now();
        application.Timed("a key in the daily limit", [&] { limit->setValue(value); });
        longestKey = std::max(longestKey, Ms(Clock::now() - start));
    }
    QCoreApplication::processEvents();
    const bool readAgain = page.IsReading() || page.FiguresShown() != before;

    std::printf("progress tab, 100,000 words, 1,000,000 reviews, 1,000 days in a row (%d counted), "
                "Asia/Shanghai:\n"
                "  figures read %.1f ms cold, %.1f ms warm (median of 15); processor time %.1f ms and "
                "%.1f ms (least %.1f ms)\n"
                "  tab from shown to its figures painted %.1f ms cold, %.1f ms warm (median of 15; "
                "the figures there after %.1f ms)\n"
                "  a key in the daily limit %.2f ms at most (30 keys), record read again: %s\n"
                "  longest call on the window thread %.1f ms (%s); by processor time %.1f ms (%s)\n",
                daysInARow, coldRead, Median(reads), coldCpu, Median(cpu), *std::min_element(cpu.begin(), cpu.end()), coldShown, Median(shown), Median(came), longestKey,
                readAgain ? "yes" : "no", application.LongestMs(), application.Longest().c_str(), application.LongestCpuMs(),
                application.LongestCpu().c_str());
    return 0;
}
