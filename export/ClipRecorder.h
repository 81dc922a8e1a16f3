#pragma once

#include <utility>

#include "SoundSink.h"

namespace verbamatic {

// A sound output that keeps the clip it was last given, for the one who asked for the speech to
// take: the export synthesises with an engine and places the clip itself.
class CClipRecorder : public ISoundSink {
public:
    bool SetFormat(const WaveFormat&) override { return true; }
    bool IsAvailable() override { return true; }
    void Play(const std::vector<std::int16_t>& samples, std::int32_t sampleRate, bool) override {
        m_samples = samples;
        m_sampleRate = sampleRate;
    }

    // The clip given since the last Take, or an empty one.
    std::pair<std::vector<std::int16_t>, std::int32_t> Take() {
        return {std::exchange(m_samples, {}), std::exchange(m_sampleRate, 0)};
    }

private:
    std::vector<std::int16_t> m_samples;
    std::int32_t m_sampleRate = 0;
};

}  // namespace verbamatic
