// Dictation, measured where the learner would feel it:
//  - the words due today, from a record of 100,000 scheduled words and 1,000,000 reviews;
//  - from Enter on a right answer to the next word's sound: the dialog, its speech thread and the
//    real English engine (synthesis included) up to the sound handed to the device.
//
//   QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy dictation_bench

#include <QApplication>
#include <QLineEdit>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <vector>

#include "DictationDialog.h"
#include "AudioOutput.h"
#include "EspeakChineseVoice.h"
#include "FliteEnglishEngine.h"
#include "LocalDays.h"
#include "RecordFixture.h"
#include "ReviewBook.h"
#include "SpeakerForPlayback.h"
#include "TempDir.h"
#include "WordSpeaker.h"

using namespace verbamatic;
using Clock = std::chrono::steady_clock;

namespace {

// Takes a copy, so the caller's order stays. The list must not be empty. For 15 times it returns
// index 7 and for 19 index 9, the exact middle.
double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The real speaker, noting when each English word has been handed to the device.
class TimingSpeaker : public IPlaybackSpeaker {
public:
    // Keeps only a reference, so the real speaker must outlive this one.
    explicit TimingSpeaker(IPlaybackSpeaker& real) : m_real(real) {}
    bool SelectEnglishVoice(std::int32_t index) override { return m_real.SelectEnglishVoice(index); }
    bool SpellWord(std::string_view word) override { return m_real.SpellWord(word); }
    void SpeakEnglish(std::string_view word) override {
        // Speaks before taking the lock, so a waiting thread isn't held up by synthesis, and the
        // time noted is that of the call's return.
        m_real.SpeakEnglish(word);
        std::lock_guard lock(m_mutex);
        m_spoken = Clock::now();
        ++m_count;
        m_changed.notify_all();
    }
    void ReadMeaning(std::string_view meaning, bool kinds) override {
        m_real.ReadMeaning(meaning, kinds);
    }
    // Blocks until `count` English words have been spoken since construction, and returns at once
    // if they already have. The time is that of the latest word, so it belongs to word `count`
    // only if no further one has followed. There is no timeout.
    Clock::time_point WaitForWord(int count) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_count >= count; });
        return m_spoken;
    }

private:
    IPlaybackSpeaker& m_real;
    // Guards m_spoken and m_count, which change together, so a waiter never sees a new count with
    // an old time.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    Clock::time_point m_spoken;
    int m_count = 0;
};

// Counts from the steady clock's own epoch: only differences between two readings mean anything,
// and setting the system time doesn't disturb them.
class SteadyClock : public IDictationClock {
public:
    std::chrono::milliseconds Now() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            Clock::now().time_since_epoch());
    }
};

// Gives exactly as many words as asked, starting over after the twelfth: for 20, "abandon" to
// "account", then "abandon" to "accent" again.
class Words : public IDictationSource {
public:
    std::vector<DictationWord> Next(std::size_t count) override {
        static const char* const kWords[] = {"abandon", "ability", "absence", "absolute",
                                             "absorb",  "abstract", "academic", "accent",
                                             "accept",  "access",  "accident", "account"};
        std::vector<DictationWord> words;
        for (std::size_t i = 0; i < count; ++i) {
            words.push_back({kWords[i % std::size(kWords)], "", "n."});
        }
        return words;
    }
};

// Reports each review as kept without writing it, so no disk time enters the measure, and turns
// off the reading of meanings and kinds.
class Host : public IDictationHost {
public:
    bool KeepReview(const DictationWord&, Grade) override { return true; }
    bool ReadsMeaning() const override { return false; }
    bool ReadsKinds() const override { return false; }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    test::TempDir dir;
    // Seconds since 1970, taken once, so the schedule is written for the same moment that all 15
    // runs ask about.
    const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    const auto file = dir.path() / "record.sqlite";
    if (!bench::WriteBigSchedule(file, 100000, 1000000, now)) {
        std::fprintf(stderr, "could not write the record\n");
        return 1;
    }
    auto record = CLearnerRecord::Open(file);
    const CReviewScheduler scheduler(0.9);
    const CReviewBook book(*record, scheduler);
    std::vector<double> dueTimes;
    std::size_t due = 0;
    std::int64_t counted = 0;
    // Each run times the round and the count together; the figures printed are those of the last
    // run.
    for (int i = 0; i < 15; ++i) {
        const auto start = Clock::now();
        due = book.DueToday(now, 50).size();
        counted = book.CountDueToday(now);
        dueTimes.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::printf("due words, 100,000 scheduled and 1,000,000 reviews (%.0f MB): a round of %zu of "
                "the %lld due, counted, in %.1f ms (median of 15)\n",
                static_cast<double>(std::filesystem::file_size(file)) / 1e6, due,
                static_cast<long long>(counted), Median(dueTimes));

    // Declared before the speaker, and the speakers before the dialog: locals are destroyed in
    // reverse order, so each goes before what it uses.
    const auto output = CAudioOutput::Create({});
    CWordSpeaker speaker(std::make_unique<CEspeakChineseVoice>(output->NewSink()),
                         std::make_unique<CFliteEnglishEngine>(output->NewSink()));
    speaker.SelectEnglishVoice(1);
    CSpeakerForPlayback real(speaker);
    TimingSpeaker timing(real);
    SteadyClock clock;
    Words words;
    Host host;
    CDictationDialog dialog(QStringLiteral("bench"), words, host, timing, clock, 20);
    dialog.show();
    dialog.StartRound();
    // The first word is spoken without an Enter before it, so it is waited for but not timed.
    timing.WaitForWord(1);
    std::vector<double> enters;
    auto* answer = dialog.findChild<QLineEdit*>(QStringLiteral("answer"));
    // 19 answers lead from the first word to the twentieth, which stays unanswered.
    for (int i = 0; i < 19; ++i) {
        // Done before the clock starts, so that this wait stays out of the measured time.
        dialog.WaitUntilQuiet();
        answer->setText(QString::fromStdString(dialog.Round()->Current().word));
        const auto enter = Clock::now();
        dialog.Answer();
        // The count is never reset: word 1 came with the start, so the first answer (i = 0) waits
        // for word 2 and the last (i = 18) for word 20. This relies on one SpeakEnglish call for
        // each word asked.
        const auto spoken = timing.WaitForWord(i + 2);
        enters.push_back(std::chrono::duration<double, std::milli>(spoken - enter).count());
    }
    std::printf("from Enter to the next word's sound handed to the device: %.1f ms (median of "
                "19; worst %.1f ms)\n",
                Median(enters), *std::max_element(enters.begin(), enters.end()));
    dialog.WaitUntilQuiet();
    return 0;
}
