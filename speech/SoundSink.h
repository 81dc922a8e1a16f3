#pragma once

#include <cstdint>
#include <vector>

#include "WaveFormat.h"

namespace verbamatic {

// Where an engine's speech goes once synthesised: a sound device, or a recording.
class ISoundSink {
public:
    virtual ~ISoundSink() = default;
    // Clips sound as in exactly this format from now on (a recording is made in it; a device's
    // clips pass through it). False (the old format kept) when it cannot.
    virtual bool SetFormat(const WaveFormat& format) = 0;
    // False when clips can go nowhere: they are then dropped at once.
    virtual bool IsAvailable() = 0;
    // A clip of 16-bit mono samples; with `wait`, returns once it has been heard out.
    virtual void Play(const std::vector<std::int16_t>& samples, std::int32_t sampleRate,
                      bool wait) = 0;

    // Cuts short what is being heard and drops what is queued, at once (a Play waiting for its
    // clip returns), and drops every clip that comes until Resume.
    virtual void Interrupt() {}
    virtual void Resume() {}
};

}  // namespace verbamatic
