/*
 * Turns a numeric stream-format code into PCM sizes, or into nothing outside 4 to 39.
 */
#include "WaveFormat.h"

#include <array>

namespace verbamatic {

WaveFormat WaveFormat::Pcm(std::int32_t rate, std::int32_t bits, std::int32_t channels) {
    const std::int32_t blockAlign = channels * bits / 8;
    return {rate, bits, channels, blockAlign, rate * blockAlign};
}

std::optional<WaveFormat> StreamFormatToWave(std::int32_t code) {
    constexpr std::array<std::int32_t, 9> kRates = {8000,  11025, 12000, 16000, 22050,
                                                    24000, 32000, 44100, 48000};
    constexpr std::int32_t kFirstPcm = 4;
    if (code < kFirstPcm || code >= kFirstPcm + static_cast<std::int32_t>(kRates.size()) * 4) {
        return std::nullopt;
    }
    // Each rate has four codes, 8-bit before 16-bit and mono before stereo: 39 gives index 35 / 4
    // = 8, so 48000 Hz, and its two low bits, both set, give 16-bit stereo.
    const std::int32_t rate = kRates[(code - kFirstPcm) / 4];
    const std::int32_t bits = (code & 2) ? 16 : 8;
    const std::int32_t channels = (code & 1) ? 2 : 1;
    return WaveFormat::Pcm(rate, bits, channels);
}

}  // namespace verbamatic
