#pragma once

#include <condition_variable>
#include <mutex>

#include "PlaybackInterfaces.h"

namespace verbamatic {

// Pauses really pass: the worker sleeps, holding nothing, until the time is up or the pause is
// cut short.
class CSleepingClock : public IPlaybackClock {
public:
    void Sleep(std::chrono::milliseconds duration) override {
        std::unique_lock lock(m_mutex);
        m_cut.wait_for(lock, duration, [&] { return m_interrupted; });
        m_interrupted = false;
    }
    void Interrupt() override {
        std::lock_guard lock(m_mutex);
        m_interrupted = true;
        m_cut.notify_all();
    }
    void ClearInterrupt() override {
        std::lock_guard lock(m_mutex);
        m_interrupted = false;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cut;
    bool m_interrupted = false;
};

}  // namespace verbamatic
