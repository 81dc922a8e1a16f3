#pragma once

#include "AudioTimeline.h"
#include "SoundSink.h"

namespace verbamatic {

// One voice's sound output, recorded on the timeline instead of played.
class CTimelineSink : public ISoundSink {
public:
    CTimelineSink(CAudioTimeline& timeline, CAudioTimeline::Voice voice)
        : m_timeline(timeline), m_voice(voice) {}

    // The file has its own format; whatever the voice is set to, it is recorded in that.
    bool SetFormat(const WaveFormat&) override { return true; }
    bool IsAvailable() override { return true; }
    void Play(const std::vector<std::int16_t>& samples, std::int32_t sampleRate,
              bool wait) override {
        m_timeline.Place(m_voice, samples, sampleRate, wait);
    }

private:
    CAudioTimeline& m_timeline;
    CAudioTimeline::Voice m_voice;
};

}  // namespace verbamatic
