#include "AudioDevice.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace verbamatic {

namespace {

// SDL's resampler holds back the tail of a clip even after a flush; this much silence pushes it
// out, and the result is then cut to the exact length.
constexpr int kTailFrames = 2048;

SDL_AudioFormat SdlFormat(const WaveFormat& format) {
    return format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
}

}  // namespace

bool InitSoundSystem() {
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        // The program decides what Ctrl+C, kill and logout do; SDL's own handlers would only
        // swallow them.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    });
    return started;
}

std::shared_ptr<CAudioDevice> CAudioDevice::Open(const std::string& deviceName,
                                                 const WaveFormat& format) {
    if (!InitSoundSystem() || (format.bitsPerSample != 8 && format.bitsPerSample != 16) ||
        format.channels < 1 || format.channels > 2 || format.samplesPerSecond <= 0) {
        return nullptr;
    }
    // The device object must exist before SDL may call back into it, so it is made first and
    // the device opened paused.
    auto device = std::shared_ptr<CAudioDevice>(new CAudioDevice(0, format, 0));
    SDL_AudioSpec wanted{};
    wanted.freq = format.samplesPerSecond;
    wanted.format = SdlFormat(format);
    wanted.channels = static_cast<Uint8>(format.channels);
    // A buffer of 10 to 20 ms: speech reaches the device within one buffer of being asked for.
    wanted.samples = 128;
    while (wanted.samples < format.samplesPerSecond / 100) {
        wanted.samples *= 2;
    }
    wanted.callback = &CAudioDevice::Feed;
    wanted.userdata = device.get();
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(
        deviceName.empty() ? nullptr : deviceName.c_str(), 0, &wanted, &obtained, 0);
    if (id == 0) {
        return nullptr;
    }
    device->m_id = id;
    device->m_silence = obtained.silence;
    SDL_PauseAudioDevice(id, 0);
    return device;
}

CAudioDevice::CAudioDevice(std::uint32_t id, const WaveFormat& format, std::uint8_t silence)
    : m_id(id), m_format(format), m_silence(silence) {}

CAudioDevice::~CAudioDevice() {
    if (m_id != 0) {
        SDL_CloseAudioDevice(m_id);  // waits for a running callback to finish
    }
}

namespace {

// Converts with SDL's resampler to `frames` frames of `frameBytes` each, exactly.
std::vector<std::uint8_t> ConvertExactly(const std::vector<std::int16_t>& samples,
                                         std::int32_t sourceRate, SDL_AudioFormat format,
                                         int channels, std::int32_t targetRate,
                                         std::size_t frameBytes, std::uint8_t silence) {
    const std::size_t frames = static_cast<std::size_t>(
        (static_cast<std::uint64_t>(samples.size()) * targetRate + sourceRate / 2) / sourceRate);
    const std::size_t expected = frames * frameBytes;
    std::vector<std::uint8_t> out;
    if (samples.empty()) {
        return out;
    }
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, 1, sourceRate, format,
                                                 static_cast<Uint8>(channels), targetRate);
    if (stream == nullptr) {
        return out;
    }
    const std::vector<std::int16_t> tail(kTailFrames, 0);
    SDL_AudioStreamPut(stream, samples.data(), static_cast<int>(samples.size() * 2));
    SDL_AudioStreamPut(stream, tail.data(), static_cast<int>(tail.size() * 2));
    SDL_AudioStreamFlush(stream);
    out.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)));
    const int got = SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size()));
    SDL_FreeAudioStream(stream);
    out.resize(std::min(static_cast<std::size_t>(std::max(got, 0)), expected));
    if (out.size() < expected) {
        out.resize(expected, silence);
    }
    return out;
}

}  // namespace

std::vector<std::uint8_t> CAudioDevice::Convert(const std::vector<std::int16_t>& samples,
                                                std::int32_t sourceRate, const WaveFormat& target) {
    return ConvertExactly(samples, sourceRate, SdlFormat(target), target.channels,
                          target.samplesPerSecond, static_cast<std::size_t>(target.blockAlign),
                          target.bitsPerSample == 8 ? 0x80 : 0);
}

std::vector<std::int16_t> CAudioDevice::Resample(const std::vector<std::int16_t>& samples,
                                                 std::int32_t sourceRate, std::int32_t targetRate) {
    if (sourceRate == targetRate) {
        return samples;
    }
    const std::vector<std::uint8_t> bytes =
        ConvertExactly(samples, sourceRate, AUDIO_S16SYS, 1, targetRate, 2, 0);
    std::vector<std::int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

void CAudioDevice::Play(const std::vector<std::int16_t>& samples, std::int32_t sourceRate) {
    std::vector<std::uint8_t> bytes = Convert(samples, sourceRate, m_format);
    if (bytes.empty()) {
        return;
    }
    std::lock_guard lock(m_mutex);
    if (m_readOffset == m_queue.size()) {
        m_queue.clear();
        m_readOffset = 0;
        m_awaitingStart = true;
    }
    m_queue.insert(m_queue.end(), bytes.begin(), bytes.end());
    m_queuedTotal += bytes.size();
}

void CAudioDevice::WaitUntilPlayed() {
    std::unique_lock lock(m_mutex);
    const std::uint64_t target = m_queuedTotal;
    const std::uint64_t flushes = m_flushes;
    // Allow the queue's own length, one device buffer and a generous margin, counted afresh
    // whenever the device makes progress.
    for (;;) {
        const std::uint64_t before = m_playedTotal;
        const auto remaining = std::chrono::milliseconds(
            (target - std::min(target, m_playedTotal)) * 1000 / m_format.bytesPerSecond);
        const auto limit = remaining + std::chrono::seconds(2);
        if (m_played.wait_for(lock, limit,
                              [&] { return m_playedTotal >= target || m_flushes != flushes; })) {
            return;
        }
        if (m_playedTotal == before) {
            return;  // stalled
        }
    }
}

void CAudioDevice::Flush() {
    std::lock_guard lock(m_mutex);
    m_queue.clear();
    m_readOffset = 0;
    ++m_flushes;
    m_queuedTotal = m_handedTotal;
    // What the device already holds is a buffer's length at most; waiting for it is no wait.
    m_playedTotal = m_handedTotal;
    m_played.notify_all();
}

bool CAudioDevice::IsDrained() {
    std::lock_guard lock(m_mutex);
    return m_playedTotal >= m_queuedTotal;
}

std::chrono::steady_clock::time_point CAudioDevice::LastStartTime() {
    std::lock_guard lock(m_mutex);
    return m_startTime;
}

void CAudioDevice::Feed(void* self, std::uint8_t* stream, int length) {
    auto* device = static_cast<CAudioDevice*>(self);
    std::size_t wanted = static_cast<std::size_t>(length);
    std::lock_guard lock(device->m_mutex);
    // Whatever was handed over before this call has now left the device's buffer.
    const bool progressed = device->m_playedTotal != device->m_handedTotal;
    device->m_playedTotal = device->m_handedTotal;
    const std::size_t available = device->m_queue.size() - device->m_readOffset;
    const std::size_t taken = std::min(available, wanted);
    if (taken > 0) {
        std::memcpy(stream, device->m_queue.data() + device->m_readOffset, taken);
        if (device->m_awaitingStart) {
            device->m_awaitingStart = false;
            device->m_startTime = std::chrono::steady_clock::now();
        }
    }
    std::memset(stream + taken, device->m_silence, wanted - taken);
    device->m_readOffset += taken;
    device->m_handedTotal += taken;
    if (progressed) {
        device->m_played.notify_all();
    }
}

}  // namespace verbamatic
