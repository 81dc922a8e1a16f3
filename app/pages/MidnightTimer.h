#pragma once

#include <QTimer>
#include <cstdint>
#include <functional>

namespace verbamatic {

// Tells a page that shows "today" when the local day has changed: a timer to the next local
// midnight, armed again each time. It looks at least every quarter of an hour as well, since a
// machine woken from sleep, or a clock or time zone changed meanwhile, moves midnight under a
// timer that only counts time passing.
class CMidnightTimer {
public:
    explicit CMidnightTimer(std::function<void()> rollOver);

    // Watches from the day holding `now` (seconds since the epoch; the clock when 0).
    void Start(std::int64_t now = 0);
    void Stop();
    bool IsActive() const { return m_timer.isActive(); }

    // Calls the roll-over when `now` is on another day than the one watched; true when it did.
    bool Look(std::int64_t nowMs);
    // How long to wait at `nowMs` (milliseconds since the epoch) for the next look: just past
    // the next local midnight, or the longest wait if that comes first.
    static int WaitFrom(std::int64_t nowMs);
    static constexpr int kLongestWaitMs = 15 * 60 * 1000;

private:
    void Arm(std::int64_t nowMs);

    std::function<void()> m_rollOver;
    QTimer m_timer;
    std::int64_t m_day = 0;  // the start of the day watched
};

}  // namespace verbamatic
