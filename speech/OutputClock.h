#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace verbamatic {

// The time by which the sound output decides that it has been quiet long enough, and its wait
// for that time; a test puts a clock of its own here and lets a minute pass at once.
class IOutputClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~IOutputClock() = default;
    virtual TimePoint Now() = 0;
    // Waits on `changed` (with `lock` held on entry and on return) until it is notified or
    // `deadline` has come by this clock; may return early, the caller looks again.
    virtual void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                           TimePoint deadline) = 0;
};

class CSteadyOutputClock : public IOutputClock {
public:
    TimePoint Now() override { return std::chrono::steady_clock::now(); }
    void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                   TimePoint deadline) override {
        changed.wait_until(lock, deadline);
    }
};

}  // namespace verbamatic
