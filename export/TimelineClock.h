#pragma once

#include "AudioTimeline.h"
#include "PlaybackInterfaces.h"

namespace verbamatic {

// Pauses of the playback become silence on the timeline, at once.
class CTimelineClock : public IPlaybackClock {
public:
    explicit CTimelineClock(CAudioTimeline& timeline) : m_timeline(timeline) {}
    void Sleep(std::chrono::milliseconds duration) override { m_timeline.Advance(duration); }
    // Where the recording stands: a sentence said takes its length of the recording.
    std::chrono::steady_clock::time_point Now() const override {
        return std::chrono::steady_clock::time_point(
            std::chrono::milliseconds(m_timeline.Now() * 1000 / kExportRate));
    }

private:
    CAudioTimeline& m_timeline;
};

}  // namespace verbamatic
