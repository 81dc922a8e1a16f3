#pragma once

#include <cstdint>
#include <optional>

namespace verbamatic {

// A PCM format as a wave file describes it.
struct WaveFormat {
    std::int32_t samplesPerSecond = 0;
    std::int32_t bitsPerSample = 0;  // 8 (unsigned) or 16 (signed, little-endian)
    std::int32_t channels = 0;
    std::int32_t blockAlign = 0;  // bytes per frame
    std::int32_t bytesPerSecond = 0;

    static WaveFormat Pcm(std::int32_t rate, std::int32_t bits, std::int32_t channels);
    friend bool operator==(const WaveFormat&, const WaveFormat&) = default;
};

// The PCM format of a speech stream-format code (4 = 8 kHz 8-bit mono ... 39 = 48 kHz 16-bit
// stereo), or nothing for codes that name no PCM format (-1 "default", 0-3, the compressed
// formats from 40 on).
std::optional<WaveFormat> StreamFormatToWave(std::int32_t code);

}  // namespace verbamatic
