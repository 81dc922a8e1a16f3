/*
 * Builds one audio track by adding clips at sample positions and hands it to a sink in blocks.
 * Advance and Place move the clock m_now, Mix adds into a buffer whose first sample is position
 * m_sent, and Flush sends what lies before the clock. Finish comes last, as it also sends the
 * short final block and clips that run past the clock.
 */
#include "AudioTimeline.h"

#include <algorithm>
#include <limits>

#include "AudioDevice.h"

namespace verbamatic {

CAudioTimeline::CAudioTimeline(IAudioBlockSink& sink) : m_sink(sink) {}

void CAudioTimeline::Advance(std::chrono::milliseconds duration) {
    if (m_cut || duration.count() <= 0) {
        return;
    }
    m_now += duration.count() * (kExportRate / 1000);
    Flush(m_now, false);
}

void CAudioTimeline::Place(Voice voice, const std::vector<std::int16_t>& samples,
                           std::int32_t sampleRate, bool wait) {
    if (m_cut || samples.empty() || sampleRate <= 0) {
        return;
    }
    // The device resamples exactly like this, so a clip lasts here what it lasts there.
    const std::vector<std::int16_t> clip = CAudioDevice::Resample(samples, sampleRate, kExportRate);
    // A voice queues behind itself but may overlap the other: after a 100-sample clip placed at 0
    // without waiting, its next clip starts at 100, the other voice's at 0.
    const std::int64_t start = std::max(m_now, m_voiceEnd[voice]);
    Mix(start, clip);
    m_voiceEnd[voice] = start + static_cast<std::int64_t>(clip.size());
    if (wait) {
        m_now = m_voiceEnd[voice];
        Flush(m_now, false);
    }
}

void CAudioTimeline::Cut() {
    // Clips already placed stay, and Finish still sends them whole.
    m_cut = true;
}

std::int64_t CAudioTimeline::End() const {
    return std::max({m_now, m_voiceEnd[kChineseVoice], m_voiceEnd[kEnglishVoice]});
}

void CAudioTimeline::Finish() {
    Flush(End(), true);
}

void CAudioTimeline::Mix(std::int64_t start, const std::vector<std::int16_t>& samples) {
    // Until Finish, nothing past the clock has been sent, so start is not before m_sent and the
    // offset cannot go negative.
    const std::size_t offset = static_cast<std::size_t>(start - m_sent);
    if (m_mix.size() < offset + samples.size()) {
        m_mix.resize(offset + samples.size(), 0);
    }
    for (std::size_t i = 0; i < samples.size(); ++i) {
        m_mix[offset + i] += samples[i];
    }
}

void CAudioTimeline::Flush(std::int64_t until, bool partial) {
    while (until - m_sent >= kBlockSamples || (partial && until > m_sent)) {
        const std::size_t length =
            static_cast<std::size_t>(std::min(until - m_sent, kBlockSamples));
        // Zeros remain as silence where the mix ends before the block does.
        std::vector<std::int16_t> block(length, 0);
        const std::size_t mixed = std::min(length, m_mix.size());
        for (std::size_t i = 0; i < mixed; ++i) {
            // Clamped only once the voices are summed: 30000 + 10000 goes out as 32767.
            block[i] = static_cast<std::int16_t>(
                std::clamp<std::int32_t>(m_mix[i], std::numeric_limits<std::int16_t>::min(),
                                         std::numeric_limits<std::int16_t>::max()));
        }
        m_mix.erase(m_mix.begin(), m_mix.begin() + static_cast<std::ptrdiff_t>(mixed));
        m_sent += static_cast<std::int64_t>(length);
        m_sink.Write(std::move(block));
    }
}

}  // namespace verbamatic
