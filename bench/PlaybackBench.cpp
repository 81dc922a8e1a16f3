// Plays a small library with instant fake speech and the real clock, and reports
//  - the CPU time the process used while playing (the worker must sleep, not spin), and
//  - how far each real pause strayed from its schedule.
//
//   playback_bench [words]    (default 3; about 4 s of pauses a word)

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "PlaybackEngine.h"
#include "PlaybackFakes.h"
#include "SleepingClock.h"
#include "TempDir.h"

using namespace verbamatic;
using namespace verbamatic::test;
using Clock = std::chrono::steady_clock;

namespace {

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The real clock, measuring how long each pause really took.
class MeasuringClock : public IPlaybackClock {
public:
    void Sleep(std::chrono::milliseconds duration) override {
        const auto start = Clock::now();
        m_clock.Sleep(duration);
        const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const double error = took - static_cast<double>(duration.count());
        worst = std::max(worst, std::abs(error));
        total += error;
        ++count;
    }
    double worst = 0;
    double total = 0;
    int count = 0;

private:
    CSleepingClock m_clock;
};

}  // namespace

int main(int argc, char** argv) {
    const int words = argc > 1 ? std::atoi(argv[1]) : 3;
    TempDir dir;
    std::string library;
    for (int i = 0; i < words; ++i) {
        library += "[W]cat[M]n.\xC3\xA8\r\n";  // n.猫: 303 + 1300 + 400 + 2000 ms a word
    }
    COptions options(dir.path() / "settings.reg");
    options.LibraryPath = dir.Write("lib", library).string();

    EventLog log;
    UiThread ui;
    CPlaybackEngine* enginePointer = nullptr;
    CWordParser parser;
    FakePlaybackSpeaker speaker(log);
    FakeShowBox showBox(log);
    MeasuringClock clock;
    FakeWaker waker(ui, enginePointer);
    FakeLibraryPage page(log, enginePointer);
    CPlaybackEngine engine(parser, options, speaker, showBox, clock, waker);
    enginePointer = &engine;
    engine.SetNotifyWindow(&page);

    const double cpuBefore = CpuSeconds();
    const auto start = Clock::now();
    ui.Invoke([&] { return engine.Play(); });
    log.WaitFor(std::string("message ") + kStoppedText);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = CpuSeconds() - cpuBefore;
    engine.Shutdown();
    ui.Invoke([] {});

    std::printf("played %d words in %.2f s; CPU time %.1f ms (%.3f%% of one core)\n", words, wall,
                cpu * 1e3, cpu / wall * 100);
    std::printf("pauses: %d, mean error %+.2f ms, worst %.2f ms\n", clock.count,
                clock.total / clock.count, clock.worst);
    return 0;
}
