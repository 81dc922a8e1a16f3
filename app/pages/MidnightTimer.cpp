#include "MidnightTimer.h"

#include <algorithm>
#include <chrono>

#include "LocalDays.h"

namespace verbamatic {

namespace {

std::int64_t MsNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t FloorSeconds(std::int64_t ms) {
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

}  // namespace

CMidnightTimer::CMidnightTimer(std::function<void()> rollOver) : m_rollOver(std::move(rollOver)) {
    m_timer.setSingleShot(true);
    // A second late is no matter; a timer the system may batch with others costs less.
    m_timer.setTimerType(Qt::CoarseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        const std::int64_t now = MsNow();
        Look(now);
        Arm(now);
    });
}

void CMidnightTimer::Start(std::int64_t now) {
    const std::int64_t nowMs = now != 0 ? now * 1000 : MsNow();
    m_day = LocalDayStart(FloorSeconds(nowMs));
    Arm(nowMs);
}

void CMidnightTimer::Stop() {
    m_timer.stop();
}

bool CMidnightTimer::Look(std::int64_t nowMs) {
    const std::int64_t day = LocalDayStart(FloorSeconds(nowMs));
    if (day == m_day) {
        return false;
    }
    m_day = day;
    m_rollOver();
    return true;
}

int CMidnightTimer::WaitFrom(std::int64_t nowMs) {
    const std::int64_t midnight = LocalDayAfter(LocalDayStart(FloorSeconds(nowMs))) * 1000;
    // Just past it, so that the look finds the new day even on a timer that fires a little
    // early.
    return static_cast<int>(std::clamp<std::int64_t>(midnight - nowMs + 500, 1, kLongestWaitMs));
}

void CMidnightTimer::Arm(std::int64_t nowMs) {
    m_timer.start(WaitFrom(nowMs));
}

}  // namespace verbamatic
