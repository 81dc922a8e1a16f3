#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "AudioBlockSink.h"

namespace verbamatic {

// Every format we write takes 24 kHz (Opus takes no 22,050 Hz), and a millisecond is a whole
// number of samples at it.
inline constexpr std::int32_t kExportRate = 24000;

// Playback in virtual time, mixed into one track: pauses are silence, and each voice's clips
// start where the voice is free and time has got to, as they would on a sound device. Audio
// before the present can no longer change and goes to the sink in blocks, so memory stays flat
// however long the timeline grows.
//
// One thread at a time; the playback worker and its hand-overs take turns.
class CAudioTimeline {
public:
    enum Voice { kChineseVoice = 0, kEnglishVoice = 1 };
    static constexpr std::int64_t kBlockSamples = kExportRate;  // one second

    explicit CAudioTimeline(IAudioBlockSink& sink);

    // Lets time pass.
    void Advance(std::chrono::milliseconds duration);
    // A clip of `voice`: it starts once the voice's previous clip has ended, and not before the
    // present. With `wait` the present moves to its end, like a voice that returns when done.
    void Place(Voice voice, const std::vector<std::int16_t>& samples, std::int32_t sampleRate,
               bool wait);
    // Ends the timeline here: later clips and pauses are ignored. Clips already under way still
    // sound to their end.
    void Cut();
    // Sends everything left up to the end of the last clip or the present, whichever is later.
    void Finish();

    // The present, in samples at kExportRate from the start.
    std::int64_t Now() const { return m_now; }
    // The end of everything placed so far (at least the present).
    std::int64_t End() const;

private:
    void Mix(std::int64_t start, const std::vector<std::int16_t>& samples);
    // Sends the audio before `until` in whole blocks, or all of it with `partial`.
    void Flush(std::int64_t until, bool partial);

    IAudioBlockSink& m_sink;
    std::int64_t m_now = 0;
    std::int64_t m_sent = 0;          // audio before this has gone to the sink
    std::vector<std::int32_t> m_mix;  // audio from m_sent on, summed before clipping
    std::array<std::int64_t, 2> m_voiceEnd{};
    bool m_cut = false;
};

}  // namespace verbamatic
