#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "WaveFormat.h"

namespace verbamatic {

// One open sound output in exactly the format asked for (16-bit, no format changes allowed),
// fed from one queue per lane. Every voice of the program has a lane of its own; the device's
// callback mixes the lanes, so a voice can be cut short without touching what another has
// queued. Speech is synthesised far faster than it plays, so a clip is converted whole and
// queued.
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
    // Converts 16-bit mono PCM at `sourceRate` to the device format and queues it on `lane`.
    void Play(const std::vector<std::int16_t>& samples, std::int32_t sourceRate, int lane = 0);
    // Queues bytes already in the device format.
    void Queue(std::vector<std::uint8_t> bytes, int lane = 0);
    // Returns once everything queued on `lane` so far has been played, or when the device has
    // made no progress for much longer than the queue lasts (a stalled sound server must not hang
    // us).
    void WaitUntilPlayed(int lane = 0);

    // Drops what `lane` has queued and not yet handed to the device; a WaitUntilPlayed on it
    // returns. The other lanes play on.
    void Flush(int lane = 0);

    // True when everything queued on every lane has been played.
    bool IsDrained();

    // When the device took the first bytes of the latest clip that found every queue empty; for
    // measuring how soon speech starts.
    std::chrono::steady_clock::time_point LastStartTime();

    // The conversion that Play uses, on its own for tests.
    static std::vector<std::uint8_t> Convert(const std::vector<std::int16_t>& samples,
                                             std::int32_t sourceRate, const WaveFormat& target);
    // PCM in one format to another, to exactly the length the rates give.
    static std::vector<std::uint8_t> Convert(const std::vector<std::uint8_t>& bytes,
                                             const WaveFormat& source, const WaveFormat& target);
    // The same resampler for 16-bit mono in native byte order, to exactly the rounded length.
    static std::vector<std::int16_t> Resample(const std::vector<std::int16_t>& samples,
                                              std::int32_t sourceRate, std::int32_t targetRate);

private:
    struct Lane {
        std::vector<std::uint8_t> queue;
        std::size_t readOffset = 0;
        std::uint64_t queuedTotal = 0;  // bytes ever queued
        std::uint64_t playedTotal = 0;  // bytes handed over and then pushed out by a later buffer
        std::uint64_t handedTotal = 0;  // bytes handed to the device
        std::uint64_t flushes = 0;      // a wait for what was queued ends with a flush
    };

    CAudioDevice(const WaveFormat& format);
    static void Feed(void* self, std::uint8_t* stream, int length);
    bool AllQueuesEmptyLocked() const;

    std::uint32_t m_id = 0;
    WaveFormat m_format;

    std::mutex m_mutex;
    std::condition_variable m_played;
    std::map<int, Lane> m_lanes;
    bool m_awaitingStart = false;
    std::chrono::steady_clock::time_point m_startTime;
};

// Starts the sound system once per process. False when it cannot start at all.
bool InitSoundSystem();

}  // namespace verbamatic
