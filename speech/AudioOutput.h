#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AudioDevice.h"
#include "OutputClock.h"
#include "SoundSink.h"

namespace verbamatic {

// The program's one sound output: every voice plays into it through a sink of its own (a lane),
// converted to the output's one format, so that changing from one voice to the other never
// reopens the device. It opens the device when sound comes and closes it after a quiet minute,
// so that an idle program keeps no device busy and no audio thread awake. Any thread may play.
class CAudioOutput : public std::enable_shared_from_this<CAudioOutput> {
public:
    static constexpr std::chrono::milliseconds kIdleClose{60000};
    // Espeak's own rate, so that most of what is said needs no resampling; 16-bit for mixing.
    static WaveFormat StreamFormat() { return WaveFormat::Pcm(22050, 16, 1); }

    // `deviceName` empty: the system's default output. Opens the device at once to learn
    // whether there is sound at all. `clock` null: the steady clock.
    static std::shared_ptr<CAudioOutput> Create(std::string deviceName,
                                                std::chrono::milliseconds idleClose = kIdleClose,
                                                std::shared_ptr<IOutputClock> clock = nullptr);
    ~CAudioOutput();
    CAudioOutput(const CAudioOutput&) = delete;
    CAudioOutput& operator=(const CAudioOutput&) = delete;

    // A voice's way in; it keeps the output alive.
    std::unique_ptr<ISoundSink> NewSink();

    // False when the device could not be opened at the start: clips are then dropped at once.
    bool IsAvailable();
    bool IsOpen();
    // How many times a device has been opened, the first included.
    int Opens();

private:
    class Sink;
    struct LaneState {
        std::optional<WaveFormat> format;  // the voice's own, which its clips pass through
        bool interrupted = false;          // clips are dropped until Resume
    };

    CAudioOutput(std::string deviceName, std::chrono::milliseconds idleClose,
                 std::shared_ptr<IOutputClock> clock);
    bool SetFormat(int lane, const WaveFormat& format);
    void Play(int lane, const std::vector<std::int16_t>& samples, std::int32_t sampleRate,
              bool wait);
    void Interrupt(int lane);
    void Resume(int lane);
    bool Interrupted(int lane);
    std::shared_ptr<CAudioDevice> Acquire();
    void Release(IOutputClock::TimePoint busyUntil);
    void CloseWhenIdle();

    const std::string m_deviceName;
    const std::chrono::milliseconds m_idleClose;
    const std::shared_ptr<IOutputClock> m_clock;
    std::mutex m_mutex;  // never held while sound plays or a device opens or closes
    std::condition_variable m_changed;
    std::shared_ptr<CAudioDevice> m_device;
    std::vector<LaneState> m_lanes;
    bool m_available = false;
    bool m_opening = false;  // a device is being opened outside the lock
    int m_opens = 0;
    int m_users = 0;
    IOutputClock::TimePoint m_quietSince;
    bool m_stopping = false;
    std::thread m_closer;
};

}  // namespace verbamatic
