#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AudioDevice.h"
#include "SoundSink.h"

namespace verbamatic {

// A sound output that holds its device only while there is sound: it opens the device when a
// clip comes and closes it after a few quiet seconds, so that an idle program keeps no device
// busy and no audio thread awake. Any thread may play and change the format.
class CAudioOutput : public ISoundSink {
public:
    static constexpr std::chrono::milliseconds kIdleClose{5000};

    // Opens the device at once to learn whether there is sound at all.
    CAudioOutput(std::string deviceName, const WaveFormat& format,
                 std::chrono::milliseconds idleClose = kIdleClose);
    ~CAudioOutput() override;
    CAudioOutput(const CAudioOutput&) = delete;
    CAudioOutput& operator=(const CAudioOutput&) = delete;

    // Opens a device in exactly this format now. False (the old format kept) when it cannot.
    // A clip playing meanwhile ends on the device it started on.
    bool SetFormat(const WaveFormat& format) override;
    WaveFormat Format();
    // False when the device could not be opened: clips are then dropped at once.
    bool IsAvailable() override;
    bool IsOpen();
    // Queues a clip of 16-bit mono samples; with `wait`, returns once it has been played.
    void Play(const std::vector<std::int16_t>& samples, std::int32_t sampleRate,
              bool wait) override;
    void Interrupt() override;
    void Resume() override;

private:
    std::shared_ptr<CAudioDevice> Acquire();
    bool Interrupted();
    void Release(std::chrono::steady_clock::time_point busyUntil);
    void CloseWhenIdle();

    const std::string m_deviceName;
    const std::chrono::milliseconds m_idleClose;
    std::mutex m_mutex;  // never held while sound plays or a device opens or closes on the closer
    std::condition_variable m_changed;
    WaveFormat m_format;
    std::shared_ptr<CAudioDevice> m_device;
    bool m_available = false;
    int m_users = 0;
    std::chrono::steady_clock::time_point m_quietSince;
    bool m_stopping = false;
    bool m_interrupted = false;  // clips are dropped until Resume
    std::thread m_closer;
};

}  // namespace verbamatic
