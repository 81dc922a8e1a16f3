#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "WaveFormat.h"

namespace verbamatic {

// One open sound output in exactly the format asked for (no format changes allowed), fed from a
// queue. Speech is synthesised far faster than it plays, so a clip is converted whole and queued;
// the device's callback drains the queue.
class CAudioDevice {
public:
    // Opens `deviceName` (empty: the system's default output). Null when there is no sound
    // device or it cannot take the format.
    static std::shared_ptr<CAudioDevice> Open(const std::string& deviceName,
                                              const WaveFormat& format);
    ~CAudioDevice();
    CAudioDevice(const CAudioDevice&) = delete;
    CAudioDevice& operator=(const CAudioDevice&) = delete;

    const WaveFormat& Format() const { return m_format; }
    // Converts 16-bit mono PCM at `sourceRate` to the device format and queues it.
    void Play(const std::vector<std::int16_t>& samples, std::int32_t sourceRate);
    // Returns once everything queued so far has been played, or when the device has made no
    // progress for much longer than the queue lasts (a stalled sound server must not hang us).
    void WaitUntilPlayed();

    // Drops what is queued and not yet handed to the device; a WaitUntilPlayed returns.
    void Flush();

    // True when everything queued has been played.
    bool IsDrained();

    // When the device took the first bytes of the latest clip that found the queue empty;
    // for measuring how soon speech starts.
    std::chrono::steady_clock::time_point LastStartTime();

    // The conversion that Play uses, on its own for tests.
    static std::vector<std::uint8_t> Convert(const std::vector<std::int16_t>& samples,
                                             std::int32_t sourceRate, const WaveFormat& target);
    // The same resampler for 16-bit mono in native byte order, to exactly the rounded length.
    static std::vector<std::int16_t> Resample(const std::vector<std::int16_t>& samples,
                                              std::int32_t sourceRate, std::int32_t targetRate);

private:
    CAudioDevice(std::uint32_t id, const WaveFormat& format, std::uint8_t silence);
    static void Feed(void* self, std::uint8_t* stream, int length);

    std::uint32_t m_id = 0;
    WaveFormat m_format;
    std::uint8_t m_silence = 0;

    std::mutex m_mutex;
    std::condition_variable m_played;
    std::vector<std::uint8_t> m_queue;
    std::size_t m_readOffset = 0;
    std::uint64_t m_queuedTotal = 0;  // bytes ever queued
    std::uint64_t m_playedTotal = 0;  // bytes handed over and then pushed out by a later buffer
    std::uint64_t m_handedTotal = 0;  // bytes handed to the device
    std::uint64_t m_flushes = 0;      // a wait for what was queued ends with a flush
    bool m_awaitingStart = false;
    std::chrono::steady_clock::time_point m_startTime;
};

// Starts the sound system once per process. False when it cannot start at all.
bool InitSoundSystem();

}  // namespace verbamatic
