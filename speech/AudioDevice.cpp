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

std::uint8_t SilenceOf(const WaveFormat& format) {
    return format.bitsPerSample == 8 ? 0x80 : 0;
}

bool IsPcm(const WaveFormat& format) {
    return (format.bitsPerSample == 8 || format.bitsPerSample == 16) && format.channels >= 1 &&
           format.channels <= 2 && format.samplesPerSecond > 0 &&
           format.blockAlign == format.channels * format.bitsPerSample / 8;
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
    // The lanes are mixed as 16-bit samples.
    if (!InitSoundSystem() || !IsPcm(format) || format.bitsPerSample != 16) {
        return nullptr;
    }
    // The device object must exist before SDL may call back into it, so it is made first and
    // the device opened paused.
    auto device = std::shared_ptr<CAudioDevice>(new CAudioDevice(format));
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
    SDL_PauseAudioDevice(id, 0);
    return device;
}

CAudioDevice::CAudioDevice(const WaveFormat& format) : m_format(format) {}

CAudioDevice::~CAudioDevice() {
    if (m_id != 0) {
        SDL_CloseAudioDevice(m_id);  // waits for a running callback to finish
    }
}

namespace {

// Converts with SDL's resampler to exactly the frames the rates give.
std::vector<std::uint8_t> ConvertExactly(const std::uint8_t* data, std::size_t size,
                                         const WaveFormat& source, const WaveFormat& target) {
    std::vector<std::uint8_t> out;
    const std::size_t sourceFrames = size / static_cast<std::size_t>(source.blockAlign);
    if (sourceFrames == 0 || !IsPcm(source) || !IsPcm(target)) {
        return out;
    }
    const std::size_t frames = static_cast<std::size_t>(
        (static_cast<std::uint64_t>(sourceFrames) * target.samplesPerSecond +
         source.samplesPerSecond / 2) /
        source.samplesPerSecond);
    const std::size_t expected = frames * static_cast<std::size_t>(target.blockAlign);
    SDL_AudioStream* stream = SDL_NewAudioStream(
        SdlFormat(source), static_cast<Uint8>(source.channels), source.samplesPerSecond,
        SdlFormat(target), static_cast<Uint8>(target.channels), target.samplesPerSecond);
    if (stream == nullptr) {
        return out;
    }
    const std::vector<std::uint8_t> tail(
        static_cast<std::size_t>(kTailFrames) * static_cast<std::size_t>(source.blockAlign),
        SilenceOf(source));
    SDL_AudioStreamPut(stream, data, static_cast<int>(sourceFrames * source.blockAlign));
    SDL_AudioStreamPut(stream, tail.data(), static_cast<int>(tail.size()));
    SDL_AudioStreamFlush(stream);
    out.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)));
    const int got = SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size()));
    SDL_FreeAudioStream(stream);
    out.resize(std::min(static_cast<std::size_t>(std::max(got, 0)), expected));
    if (out.size() < expected) {
        out.resize(expected, SilenceOf(target));
    }
    return out;
}

}  // namespace

std::vector<std::uint8_t> CAudioDevice::Convert(const std::vector<std::int16_t>& samples,
                                                std::int32_t sourceRate, const WaveFormat& target) {
    if (samples.empty() || sourceRate <= 0) {
        return {};
    }
    // The samples are in native byte order; the formats here are little-endian.
    std::vector<std::uint8_t> bytes(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto value = static_cast<std::uint16_t>(samples[i]);
        bytes[2 * i] = static_cast<std::uint8_t>(value & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    return Convert(bytes, WaveFormat::Pcm(sourceRate, 16, 1), target);
}

std::vector<std::uint8_t> CAudioDevice::Convert(const std::vector<std::uint8_t>& bytes,
                                                const WaveFormat& source,
                                                const WaveFormat& target) {
    return ConvertExactly(bytes.data(), bytes.size(), source, target);
}

std::vector<std::int16_t> CAudioDevice::Resample(const std::vector<std::int16_t>& samples,
                                                 std::int32_t sourceRate, std::int32_t targetRate) {
    if (sourceRate == targetRate) {
        return samples;
    }
    const std::vector<std::uint8_t> bytes =
        Convert(samples, sourceRate, WaveFormat::Pcm(targetRate, 16, 1));
    std::vector<std::int16_t> out(bytes.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    return out;
}

void CAudioDevice::Play(const std::vector<std::int16_t>& samples, std::int32_t sourceRate,
                        int lane) {
    Queue(Convert(samples, sourceRate, m_format), lane);
}

bool CAudioDevice::AllQueuesEmptyLocked() const {
    return std::all_of(m_lanes.begin(), m_lanes.end(), [](const auto& entry) {
        return entry.second.readOffset == entry.second.queue.size();
    });
}

void CAudioDevice::Queue(std::vector<std::uint8_t> bytes, int lane) {
    bytes.resize(bytes.size() - bytes.size() % static_cast<std::size_t>(m_format.blockAlign));
    if (bytes.empty()) {
        return;
    }
    std::lock_guard lock(m_mutex);
    if (AllQueuesEmptyLocked()) {
        m_awaitingStart = true;
    }
    Lane& queue = m_lanes[lane];
    if (queue.readOffset == queue.queue.size()) {
        queue.queue.clear();
        queue.readOffset = 0;
    }
    queue.queue.insert(queue.queue.end(), bytes.begin(), bytes.end());
    queue.queuedTotal += bytes.size();
}

void CAudioDevice::WaitUntilPlayed(int lane) {
    std::unique_lock lock(m_mutex);
    Lane& queue = m_lanes[lane];  // a map's elements stay where they are
    const std::uint64_t target = queue.queuedTotal;
    const std::uint64_t flushes = queue.flushes;
    // Allow the queue's own length, one device buffer and a generous margin, counted afresh
    // whenever the device makes progress.
    for (;;) {
        const std::uint64_t before = queue.playedTotal;
        const auto remaining = std::chrono::milliseconds(
            (target - std::min(target, queue.playedTotal)) * 1000 / m_format.bytesPerSecond);
        const auto limit = remaining + std::chrono::seconds(2);
        if (m_played.wait_for(lock, limit, [&] {
                return queue.playedTotal >= target || queue.flushes != flushes;
            })) {
            return;
        }
        if (queue.playedTotal == before) {
            return;  // stalled
        }
    }
}

void CAudioDevice::Flush(int lane) {
    std::lock_guard lock(m_mutex);
    Lane& queue = m_lanes[lane];
    queue.queue.clear();
    queue.readOffset = 0;
    ++queue.flushes;
    queue.queuedTotal = queue.handedTotal;
    // What the device already holds is a buffer's length at most; waiting for it is no wait.
    queue.playedTotal = queue.handedTotal;
    m_played.notify_all();
}

bool CAudioDevice::IsDrained() {
    std::lock_guard lock(m_mutex);
    return std::all_of(m_lanes.begin(), m_lanes.end(), [](const auto& entry) {
        return entry.second.playedTotal >= entry.second.queuedTotal;
    });
}

std::chrono::steady_clock::time_point CAudioDevice::LastStartTime() {
    std::lock_guard lock(m_mutex);
    return m_startTime;
}

void CAudioDevice::Feed(void* self, std::uint8_t* stream, int length) {
    auto* device = static_cast<CAudioDevice*>(self);
    const std::size_t wanted = static_cast<std::size_t>(length);
    std::memset(stream, 0, wanted);  // 16-bit silence
    std::lock_guard lock(device->m_mutex);
    bool progressed = false;
    bool sounding = false;
    for (auto& [id, queue] : device->m_lanes) {
        // Whatever was handed over before this call has now left the device's buffer.
        progressed = progressed || queue.playedTotal != queue.handedTotal;
        queue.playedTotal = queue.handedTotal;
        const std::size_t available = queue.queue.size() - queue.readOffset;
        const std::size_t taken = std::min(available, wanted);
        if (taken > 0) {
            SDL_MixAudioFormat(stream, queue.queue.data() + queue.readOffset, AUDIO_S16LSB,
                               static_cast<Uint32>(taken), SDL_MIX_MAXVOLUME);
            sounding = true;
        }
        queue.readOffset += taken;
        queue.handedTotal += taken;
    }
    if (sounding && device->m_awaitingStart) {
        device->m_awaitingStart = false;
        device->m_startTime = std::chrono::steady_clock::now();
    }
    if (progressed) {
        device->m_played.notify_all();
    }
}

}  // namespace verbamatic
