/*
 * Runs a speech queue against a fake voice that logs its calls as strings, then compares the log
 * with the expected order. The fake's example blocks until the queue tells it to stop, so a test
 * can act while a piece is surely under way. Calls arriving between stop and resume are logged
 * differently, which shows whether the flag was still set when they came.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "SpeechQueue.h"

namespace verbamatic {
namespace {

// A voice that says an example until it is told to stop, as a long sentence would.
class EndlessSpeaker : public IPlaybackSpeaker {
public:
    bool SelectEnglishVoice(std::int32_t) override { return true; }
    bool SpellWord(std::string_view) override { return true; }
    void SpeakEnglish(std::string_view word) override {
        // The flag is read before Add takes the mutex; std::mutex is not recursive, so reading it
        // under Add's lock would deadlock.
        Add(std::string(Stopped() ? "silent " : "english ") + std::string(word));
    }
    void ReadMeaning(std::string_view, bool) override {}
    void SpeakExample(std::string_view) override {
        std::unique_lock lock(m_mutex);
        m_events.push_back("example begins");
        m_changed.notify_all();
        // Waiting releases the mutex, which lets StopSpeaking get in. A stop that came earlier
        // still counts, as the flag is tested before sleeping.
        m_changed.wait(lock, [&] { return m_stopped; });
    }
    void ReadTranslation(std::string_view) override {
        Add(Stopped() ? "translation dropped" : "translation");
    }
    void StopSpeaking() override {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_events.push_back("stop");
        m_changed.notify_all();
    }
    void ResumeSpeaking() override {
        std::lock_guard lock(m_mutex);
        m_stopped = false;
        m_events.push_back("resume");
    }
    void WaitForExample() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] {
            // Looking at the last event is enough: the blocked example logs nothing more until it
            // is stopped.
            return !m_events.empty() && m_events.back() == "example begins";
        });
    }
    std::vector<std::string> Events() {
        std::lock_guard lock(m_mutex);
        return m_events;
    }

private:
    void Add(std::string event) {
        std::lock_guard lock(m_mutex);
        m_events.push_back(std::move(event));
    }
    bool Stopped() {
        std::lock_guard lock(m_mutex);
        return m_stopped;
    }
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_events;
    bool m_stopped = false;
};

void SayExample(CSpeechQueue& queue) {
    queue.Say([](IPlaybackSpeaker& speaker) {
        speaker.SpeakExample("A sentence that goes on.");
        speaker.ReadTranslation("...");
    });
}

// Cutting short drops what is queued and stops the piece under way; the voices speak again
// for what is asked next.
TEST(SpeechQueue, CutShortStopsTheSpeechUnderWayAndTheVoicesSpeakAgainAfter) {
    EndlessSpeaker speaker;
    CSpeechQueue queue(speaker);
    SayExample(queue);
    // Without this wait the cut could come before the example begins, and the log would differ.
    speaker.WaitForExample();
    queue.Say([](IPlaybackSpeaker& s) { s.SpeakEnglish("queued"); });
    queue.CutShort();
    queue.Say([](IPlaybackSpeaker& s) { s.SpeakEnglish("next"); });
    queue.WaitUntilQuiet();
    // "queued" must be missing, while the translation of the interrupted piece is still called,
    // before the resume.
    EXPECT_EQ(speaker.Events(), (std::vector<std::string>{"example begins", "stop",
                                                          "translation dropped", "resume",
                                                          "english next"}));

    // Nothing under way: nothing to stop.
    queue.CutShort();
    queue.WaitUntilQuiet();
    // Still the five events from above, so no second stop or resume was logged.
    EXPECT_EQ(speaker.Events().size(), 5u);
}

// A window closing in the middle of a sentence does not wait for its end.
TEST(SpeechQueue, EndingCutsTheSpeechUnderWay) {
    // Declared outside the block so that it outlives the queue and its log can be read afterwards.
    EndlessSpeaker speaker;
    {
        CSpeechQueue queue(speaker);
        SayExample(queue);
        speaker.WaitForExample();
    }
    EXPECT_EQ(speaker.Events(), (std::vector<std::string>{"example begins", "stop",
                                                          "translation dropped", "resume"}));
}

}  // namespace
}  // namespace verbamatic
