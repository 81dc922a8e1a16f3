#pragma once

#include "AudioTimeline.h"
#include "PlaybackInterfaces.h"

namespace verbamatic {

// Pauses of the playback become silence on the timeline, at once.
class CTimelineClock : public IPlaybackClock {
public:
    explicit CTimelineClock(CAudioTimeline& timeline) : m_timeline(timeline) {}
    void Sleep(std::chrono::milliseconds duration) override { m_timeline.Advance(duration); }

private:
    CAudioTimeline& m_timeline;
};

}  // namespace verbamatic
