// The learner's record, measured where the learner would feel it:
//  - start-up: opening a record of 100,000 marked words and 1,000 days of listening (what the
//    trainer reads at start-up);
//  - a mark while 生词本 holds 10,000 words, 生词本.lib and 熟词本.lib written again included;
//  - the first Play on a library whose first 7,000 words are known, in that big record: from
//    Play to the first unknown word's progress message, the known words read from the record
//    included (speech and pauses are instant stand-ins).
//
//   record_bench LIBRARY    (四级.lib of the word lists)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "KnownWords.h"
#include "KnownWordsFilter.h"
#include "LearnerRecord.h"
#include "MarkedLibraries.h"
#include "PlaybackEngine.h"
#include "PlaybackFakes.h"
#include "RecordFixture.h"
#include "TempDir.h"

using namespace verbamatic;
using namespace verbamatic::test;
using verbamatic::bench::WriteBigRecord;
using Clock = std::chrono::steady_clock;

namespace {

// The clock is read inside the call, so whatever runs between taking `since` and calling this
// counts towards the figure.
double Milliseconds(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

struct Figures {
    double median;
    double worst;
};

// Sorts a copy, so the caller's vector keeps its order. The median is the element at size / 2:
// index 7, the true middle, of 15 times, but index 15, the upper of the two middle ones, of 30.
// `times` must not be empty.
Figures Summarise(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Records when the first progress message arrives.
class TimingPage : public IPlaybackWindow {
public:
    // Binds to the caller's pointer variable rather than to an engine, because the page is built
    // before the engine is; the variable must be filled in before playback sends its stopped
    // message.
    explicit TimingPage(CPlaybackEngine*& engine) : m_engine(engine) {}
    // Position 0 stands for "nothing yet", so the first progress message with another position is
    // kept and later ones leave both figures alone.
    void OnPlaybackMessage(PlaybackMessage message, std::uint32_t, std::uint32_t position) override {
        std::lock_guard lock(m_mutex);
        if (message == WM_PLAY_PROGRESS && firstPosition == 0) {
            firstPosition = position;
            firstAt = Clock::now();
            m_changed.notify_all();
        }
        if (message == WM_PLAY_STOPPED) {
            m_engine->Stop();
        }
    }
    // The predicate covers a message that came before the wait began. There is no time limit: it
    // returns only once a progress message with a position other than 0 has arrived.
    void WaitForFirst() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return firstPosition != 0; });
    }
    // Written under the mutex and not changed again once set, so main can read it and firstAt
    // without the lock after WaitForFirst returns.
    std::uint32_t firstPosition = 0;
    Clock::time_point firstAt;

private:
    CPlaybackEngine*& m_engine;
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: record_bench LIBRARY\n");
        return 2;
    }
    TempDir dir;

    // Start-up.
    const auto big = dir.path() / "big" / "record.sqlite";
    if (!WriteBigRecord(big, 100000, 1000, 100, Now())) {
        std::fprintf(stderr, "could not write the record\n");
        return 1;
    }
    // The first open is not set aside as cold; it counts among the 15. Each time is taken while
    // the record is still in scope, so closing it is left out.
    std::vector<double> opens;
    for (int i = 0; i < 15; ++i) {
        const auto start = Clock::now();
        auto record = CLearnerRecord::Open(big);
        opens.push_back(Milliseconds(start));
    }
    const Figures open = Summarise(opens);
    std::printf("start-up, 100,000 words and 1,000 days (%.1f MB): the record opens in %.1f ms "
                "(median of 15; worst %.1f ms)\n",
                static_cast<double>(std::filesystem::file_size(big)) / 1e6, open.median,
                open.worst);

    // A mark among 10,000 new words.
    const auto lib = dir.path() / "Lib";
    std::filesystem::create_directories(lib);
    {
        // A record of its own, apart from the big one, so that the new-word list holds just the
        // words marked here.
        auto record = CLearnerRecord::Open(dir.path() / "marks" / "record.sqlite");
        // Not timed, and no library is written yet. The stamps run from 0 to 9,999, below the
        // 20,000 to 20,029 of the timed marks.
        for (int i = 0; i < 10000; ++i) {
            record->SetMark({"new" + std::to_string(i), "'nju:", "adj. \xD0\xC2\xB5\xC4",
                             WordMark::New, 0},
                            i);
        }
        std::vector<double> marks;
        // Each round marks a word not seen before, so the list grows from 10,001 to 10,030 words
        // while it is measured.
        for (int i = 0; i < 30; ++i) {
            const auto start = Clock::now();
            record->SetMark({"extra" + std::to_string(i), "", "n.", WordMark::New, 0}, 20000 + i);
            WriteMarkedLibraries(*record, lib);
            marks.push_back(Milliseconds(start));
        }
        const Figures mark = Summarise(marks);
        std::printf("a mark, 生词本 of 10,000 words (%.0f KB written): %.1f ms (median of 30; "
                    "worst %.1f ms)\n",
                    static_cast<double>(std::filesystem::file_size(lib / kNewWordsLibrary)) / 1e3,
                    mark.median, mark.worst);
    }

    // Play past 7,000 known words.
    CWordParser reader;
    if (!reader.Load(argv[1])) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<std::string> keys;
    // Stops early if the library ends first, which is why the report prints keys.size() instead of
    // 7,000. The timed runs need a word beyond these that is not known, or there is none to reach.
    while (keys.size() < 7000) {
        const auto entry = reader.Next();
        if (!entry) {
            break;
        }
        keys.emplace_back(entry->word);
    }
    // Opened and marked outside the timed runs. These marks join the known words the big record
    // already has, and every run reads them all.
    auto record = CLearnerRecord::Open(big);
    for (const auto& word : keys) {
        record->SetMark({word, "", "", WordMark::Known, 0}, Now());
    }
    std::vector<double> plays;
    std::uint32_t reached = 0;
    for (int i = 0; i < 10; ++i) {
        EventLog log;
        UiThread ui;
        // The waker and the page take this variable by reference while it is still null; it is set
        // once the engine exists, before Play. Both are declared ahead of the engine and so
        // outlive it.
        CPlaybackEngine* enginePointer = nullptr;
        CWordParser parser;
        COptions options(dir.path() / "settings.reg");
        options.LibraryPath = argv[1];
        FakePlaybackSpeaker speaker(log);
        FakeShowBox showBox(log);
        FakeClock clock(log);
        FakeWaker waker(ui, enginePointer);
        TimingPage page(enginePointer);
        CPlaybackEngine engine(parser, options, speaker, showBox, clock, waker);
        enginePointer = &engine;
        engine.SetNotifyWindow(&page);
        CKnownWords known;
        const CKnownWordsFilter filter(known);
        clock.Gate();
        Clock::time_point start;
        ui.Invoke([&] {
            // Taken inside the call, so handing the work to `ui` is not counted, while reading the
            // known words and setting the filter are.
            start = Clock::now();
            known.Assign(record->KnownWordKeys());
            engine.SetWordFilter(&filter);
            engine.Play();
        });
        page.WaitForFirst();
        // Uses the moment the message arrived, not the present one, so the time this thread takes
        // to wake up stays out of the figure.
        plays.push_back(std::chrono::duration<double, std::milli>(page.firstAt - start).count());
        reached = page.firstPosition;
        clock.Open();
        ui.Invoke([&] { engine.Stop(); });
        engine.Shutdown();
        ui.Invoke([] {});
    }
    const Figures play = Summarise(plays);
    std::printf("first Play with its first %zu words known (%lld known in all): word %u after "
                "%.1f ms (median of 10; worst %.1f ms)\n",
                keys.size(), static_cast<long long>(record->CountMarked(WordMark::Known)), reached,
                play.median, play.worst);
    return 0;
}
