#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PlaybackEngine.h"
#include "SpeechEngines.h"

namespace verbamatic::test {

// One log for everything the fakes see, in the order they see it.
class EventLog {
public:
    void Add(std::string event) {
        std::lock_guard lock(m_mutex);
        m_events.push_back(std::move(event));
        m_changed.notify_all();
    }
    std::vector<std::string> Events() const {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    void Clear() {
        std::lock_guard lock(m_mutex);
        m_events.clear();
    }
    // Waits until an event equal to `event` has been logged.
    void WaitFor(const std::string& event) {
        WaitUntil([&](const std::vector<std::string>& events) {
            return std::find(events.begin(), events.end(), event) != events.end();
        });
    }
    // Waits until as many events start with `second` as with `first`.
    void WaitForPairs(std::string_view first, std::string_view second) {
        const auto count = [](const std::vector<std::string>& events, std::string_view prefix) {
            return std::count_if(events.begin(), events.end(),
                                 [&](const std::string& e) { return e.starts_with(prefix); });
        };
        WaitUntil([&](const std::vector<std::string>& events) {
            return count(events, first) == count(events, second);
        });
    }
    template <typename Predicate>
    void WaitUntil(Predicate done) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return done(m_events); });
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_events;
};

// A stand-in for the user-interface thread: runs tasks one at a time, in order.
class UiThread {
public:
    UiThread() : m_thread([this] { Run(); }) {}
    ~UiThread() {
        Post({});
        m_thread.join();
    }
    void Post(std::function<void()> task) {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
        m_changed.notify_all();
    }
    // Runs `task` on this thread and waits for it, as a click handler would run.
    template <typename Task>
    auto Invoke(Task task) -> decltype(task()) {
        using Result = decltype(task());
        std::mutex done;
        std::condition_variable finished;
        bool ran = false;
        if constexpr (std::is_void_v<Result>) {
            Post([&] {
                task();
                std::lock_guard lock(done);
                ran = true;
                finished.notify_all();
            });
            std::unique_lock lock(done);
            finished.wait(lock, [&] { return ran; });
        } else {
            Result result{};
            Post([&] {
                result = task();
                std::lock_guard lock(done);
                ran = true;
                finished.notify_all();
            });
            std::unique_lock lock(done);
            finished.wait(lock, [&] { return ran; });
            return result;
        }
    }

    // Runs the next task, waiting for one, as an event loop's nested turn does while the engine
    // waits for its worker; false (running nothing) once the thread is ending.
    bool RunNext() {
        std::function<void()> task;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return !m_tasks.empty(); });
            if (!m_tasks.front()) {
                return false;
            }
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
        return true;
    }

private:
    void Run() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&] { return !m_tasks.empty(); });
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            if (!task) {
                return;
            }
            task();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_tasks;
    std::thread m_thread;
};

class FakeWaker : public IUiWaker {
public:
    FakeWaker(UiThread& ui, CPlaybackEngine*& engine) : m_ui(ui), m_engine(engine) {}
    void Wake() override {
        m_ui.Post([this] { m_engine->DeliverPending(); });
    }
    // With `nestedLoop`, a wait of the engine on the user-interface thread runs that thread's
    // tasks meanwhile, as the program's event loop does (a click can come during a Stop).
    bool HandleNextEvent() override { return nestedLoop && m_ui.RunNext(); }
    bool nestedLoop = false;

private:
    UiThread& m_ui;
    CPlaybackEngine*& m_engine;
};

class FakePlaybackSpeaker : public IPlaybackSpeaker {
public:
    explicit FakePlaybackSpeaker(EventLog& log) : m_log(log) {}
    bool SelectEnglishVoice(std::int32_t index) override {
        m_log.Add("voice " + std::to_string(index));
        return true;
    }
    bool SpellWord(std::string_view word) override {
        if (word.find(' ') != std::string_view::npos || word.find('-') != std::string_view::npos) {
            m_log.Add("refuse spelling " + std::string(word));
            return false;
        }
        m_log.Add("spell " + std::string(word));
        return true;
    }
    void SpeakEnglish(std::string_view word) override {
        if (englishFails) {
            m_log.Add("english fails " + std::string(word));
            throw EngineError(kErrorFail, "broken");
        }
        m_log.Add("english " + std::string(word));
    }
    void ReadMeaning(std::string_view meaning, bool expandKinds) override {
        m_log.Add(std::string(expandKinds ? "meaning " : "meaning without kinds ") +
                  std::string(meaning));
    }
    void SpeakExample(std::string_view sentence) override {
        if (englishFails) {
            m_log.Add("example fails " + std::string(sentence));
            throw EngineError(kErrorFail, "broken");
        }
        m_log.Add("example " + std::string(sentence));
        if (whileSaying) {
            whileSaying(sentence);
        }
    }
    // Runs while an example is said: lets a fake clock's time pass as saying it would.
    std::function<void(std::string_view)> whileSaying;
    void ReadTranslation(std::string_view translation) override {
        m_log.Add("translation " + std::string(translation));
    }
    void StopSpeaking() override { m_log.Add("stop speaking"); }
    std::atomic<bool> englishFails{false};

private:
    EventLog& m_log;
};

class FakeShowBox : public IShowBox {
public:
    explicit FakeShowBox(EventLog& log) : m_log(log) {}
    void SetStyle(const ShowBoxStyle& value) override { style = value; }
    void ShowWord(std::string word, std::string phonetic, std::string meaning) override {
        m_log.Add("show " + word + "|" + phonetic + "|" + meaning);
    }
    void ShowWordWithTranscription(std::string word, std::string phonetic, std::string meaning,
                                   std::string transcription, bool guessed = false) override {
        m_log.Add("show " + word + "|" + phonetic + "|" + meaning +
                  (transcription.empty() ? "" : " [" + transcription + "]") +
                  (guessed ? " (guessed)" : ""));
    }
    void ShowMessage(std::string text) override {
        lastMessage = text;
        m_log.Add("message " + text);
    }
    void ShowExample(std::string english, std::string chinese) override {
        m_log.Add("show example " + english + "|" + chinese);
    }
    ShowBoxStyle style;
    std::string lastMessage;

private:
    EventLog& m_log;
};

// Logs each pause and returns at once, unless gated: then each Sleep waits for one Release.
class FakeClock : public IPlaybackClock {
public:
    explicit FakeClock(EventLog& log) : m_log(log) {}
    void Sleep(std::chrono::milliseconds duration) override {
        m_log.Add("sleep " + std::to_string(duration.count()));
        m_nowMs += duration.count();
        std::unique_lock lock(m_mutex);
        if (m_gated) {
            ++m_waiting;
            m_changed.notify_all();
            m_changed.wait(lock, [&] { return m_releases > 0 || !m_gated || m_interrupted; });
            if (m_interrupted) {
                m_log.Add("pause cut");
            } else if (m_releases > 0) {
                --m_releases;
            }
            --m_waiting;
        }
        m_interrupted = false;
    }
    void Interrupt() override {
        std::lock_guard lock(m_mutex);
        m_interrupted = true;
        m_changed.notify_all();
    }
    void ClearInterrupt() override {
        std::lock_guard lock(m_mutex);
        m_interrupted = false;
    }
    // Time made rather than waited: each pause and each Advance moves it on.
    std::chrono::steady_clock::time_point Now() const override {
        return std::chrono::steady_clock::time_point(std::chrono::milliseconds(m_nowMs.load()));
    }
    void Advance(std::chrono::milliseconds duration) { m_nowMs += duration.count(); }
    void Gate() {
        std::lock_guard lock(m_mutex);
        m_gated = true;
    }
    void Open() {
        std::lock_guard lock(m_mutex);
        m_gated = false;
        m_changed.notify_all();
    }
    // Waits until a sleep is held at the gate: one that no Release has let go yet (a sleep just
    // released may not have left yet).
    void WaitUntilHeld() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_waiting > m_releases; });
    }
    void Release() {
        std::lock_guard lock(m_mutex);
        ++m_releases;
        m_changed.notify_all();
    }

private:
    EventLog& m_log;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::atomic<std::int64_t> m_nowMs{0};
    bool m_gated = false;
    bool m_interrupted = false;
    int m_waiting = 0;
    int m_releases = 0;
};

// The library page's part: records the messages, and answers WM_PLAY_STOPPED with Stop.
class FakeLibraryPage : public IPlaybackWindow {
public:
    FakeLibraryPage(EventLog& log, CPlaybackEngine*& engine) : m_log(log), m_engine(engine) {}
    void OnPlaybackMessage(PlaybackMessage message, std::uint32_t wParam,
                           std::uint32_t lParam) override {
        const char* name = message == WM_PLAY_LOADED        ? "loaded"
                           : message == WM_PLAY_PROGRESS    ? "progress"
                           : message == WM_PLAY_ALL_SKIPPED ? "all skipped"
                                                            : "stopped";
        m_log.Add(std::string(name) + " " + std::to_string(wParam) + " " + std::to_string(lParam));
        if (message == WM_PLAY_STOPPED && stopOnStopped) {
            m_engine->Stop();
        }
    }
    void OnWordHeard(std::string_view word, std::uint32_t position,
                     std::chrono::milliseconds) override {
        if (logHeard) {
            m_log.Add("heard " + std::string(word) + " " + std::to_string(position));
        }
    }
    void OnListEnded(std::uint32_t count) override {
        if (logEnded) {
            m_log.Add("ended " + std::to_string(count));
        }
    }
    bool stopOnStopped = true;
    bool logHeard = false;
    bool logEnded = false;

private:
    EventLog& m_log;
    CPlaybackEngine*& m_engine;
};

}  // namespace verbamatic::test
