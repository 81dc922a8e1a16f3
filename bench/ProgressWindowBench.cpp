// The progress window over a record of 100,000 words, 1,000,000 reviews and 1,000 days of
// listening, counted in Asia/Shanghai, off screen at 1366×768: the history as its reader reads
// it, cold and warm; a window from made to its figures painted, the first cold and fresh ones
// after it; an open window reading again; keys in the daily review limit; and the window
// thread's longest call meanwhile.
//
//   QT_QPA_PLATFORM=offscreen progress_window_bench

#include <QCoreApplication>
#include <QPixmap>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include "ProgressWindow.h"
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
    // 100 words heard a day for 1,000 days; a million reviews, 30 s apart (the last 347 days).
    if (!bench::WriteBigRecord(file, 100000, 1000, 100, now) ||
        !bench::WriteBigSchedule(file, 100000, 1000000, now)) {
        std::fprintf(stderr, "could not write the record\n");
        return 1;
    }

    // The history alone, through a connection of its own as the window's reader has.
    std::vector<double> reads;
    std::vector<double> cpu;
    {
        auto reading = CLearnerRecord::OpenForReading(file);
        for (int i = 0; i < 8; ++i) {
            const auto start = Clock::now();
            const double startCpu = ThreadCpuMs();
            ReadProgressHistory(*reading, now, 100);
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
    options.ProgressChartDays = 365;
    options.DailyReviewLimit = 100;
    RecordOnly control(options, *record);
    application.Reset();
    // Each window has a reader of its own, which opens the record: the first is cold.
    std::vector<double> firsts;
    std::vector<double> filled;
    for (int i = 0; i < 8; ++i) {
        const auto start = Clock::now();
        CProgressWindow window(control);
        application.Timed("show", [&] {
            window.resize(1366, 768);
            window.show();
        });
        application.Timed("paint", [&] { window.grab(); });
        firsts.push_back(Ms(Clock::now() - start));
        WaitUntil([&] { return window.HistoriesShown() > 0; });
        application.Timed("paint", [&] { window.grab(); });
        filled.push_back(Ms(Clock::now() - start));
    }
    const double firstFirst = firsts.front();
    const double firstFilled = filled.front();
    firsts.erase(firsts.begin());
    filled.erase(filled.begin());

    // An open window that reads again as the record changes, and keys in the daily limit.
    CProgressWindow window(control);
    window.resize(1366, 768);
    window.show();
    WaitUntil([&] { return window.HistoriesShown() > 0; });
    std::vector<double> again;
    std::vector<double> came;
    for (int i = 0; i < 7; ++i) {
        const int shown = window.HistoriesShown();
        const auto start = Clock::now();
        application.Timed("Refresh", [&] { window.Refresh(); });
        WaitUntil([&] { return window.HistoriesShown() > shown; });
        came.push_back(Ms(Clock::now() - start));
        application.Timed("paint", [&] { window.grab(); });
        again.push_back(Ms(Clock::now() - start));
    }
    const int shown = window.HistoriesShown();
    double longestKey = 0;
    for (int value = 1; value <= 30; ++value) {
        const auto start = Clock::now();
        application.Timed("a key in the daily limit", [&] {
            options.DailyReviewLimit = value;
            window.ReviewLimitChanged();
        });
        longestKey = std::max(longestKey, Ms(Clock::now() - start));
    }
    QCoreApplication::processEvents();

    std::printf("progress window, 100,000 words, 1,000,000 reviews, 1,000 days, Asia/Shanghai, "
                "1366x768:\n"
                "  history read %.1f ms cold, %.1f ms warm (median of 7); processor time %.1f ms and "
                "%.1f ms (least %.1f ms)\n"
                "  first window: first paint %.1f ms, with the record's figures %.1f ms (cold)\n"
                "  later windows: %.1f ms and %.1f ms (median of 7)\n"
                "  an open window read again and painted %.1f ms (median of 7; the history there after "
                "%.1f ms)\n"
                "  a key in the daily limit %.2f ms at most (30 keys), record read again: %s\n"
                "  longest call on the window thread %.1f ms (%s); by processor time %.1f ms (%s)\n",
                coldRead, Median(reads), coldCpu, Median(cpu), *std::min_element(cpu.begin(), cpu.end()), firstFirst, firstFilled, Median(firsts), Median(filled),
                Median(again), Median(came), longestKey, window.HistoriesShown() != shown ? "yes" : "no",
                application.LongestMs(), application.Longest().c_str(), application.LongestCpuMs(),
                application.LongestCpu().c_str());
    return 0;
}
