/*
 * Plays clips from several lanes through one shared device, which is opened on demand and closed
 * after a quiet spell. A Sink passes its calls on with its lane number; Play converts the clip,
 * takes the device with Acquire, queues the bytes and hands the device back with Release. The
 * closing thread sleeps while no device is open or m_users is above zero, then measures the idle
 * time from m_quietSince. Each Acquire that returns a device needs exactly one Release, or the
 * idle close never happens.
 */
#include "AudioOutput.h"

#include <algorithm>

namespace verbamatic {

using TimePoint = IOutputClock::TimePoint;

class CAudioOutput::Sink : public ISoundSink {
public:
    Sink(std::shared_ptr<CAudioOutput> output, int lane)
        : m_output(std::move(output)), m_lane(lane) {}
    // Drops what the lane still has queued. The lane's entry stays in m_lanes, marked interrupted,
    // because lane numbers are indexes and those of the other sinks must not shift.
    ~Sink() override { m_output->Interrupt(m_lane); }

    bool SetFormat(const WaveFormat& format) override {
        return m_output->SetFormat(m_lane, format);
    }
    bool IsAvailable() override { return m_output->IsAvailable(); }
    void Play(const std::vector<std::int16_t>& samples, std::int32_t sampleRate,
              bool wait) override {
        m_output->Play(m_lane, samples, sampleRate, wait);
    }
    void Interrupt() override { m_output->Interrupt(m_lane); }
    void Resume() override { m_output->Resume(m_lane); }

private:
    const std::shared_ptr<CAudioOutput> m_output;
    const int m_lane;
};

std::shared_ptr<CAudioOutput> CAudioOutput::Create(std::string deviceName,
                                                   std::chrono::milliseconds idleClose,
                                                   std::shared_ptr<IOutputClock> clock) {
    if (!clock) {
        clock = std::make_shared<CSteadyOutputClock>();
    }
    return std::shared_ptr<CAudioOutput>(
        new CAudioOutput(std::move(deviceName), idleClose, std::move(clock)));
}

CAudioOutput::CAudioOutput(std::string deviceName, std::chrono::milliseconds idleClose,
                           std::shared_ptr<IOutputClock> clock)
    : m_deviceName(std::move(deviceName)), m_idleClose(idleClose), m_clock(std::move(clock)) {
    m_device = CAudioDevice::Open(m_deviceName, StreamFormat());
    m_available = m_device != nullptr;
    m_opens = m_available ? 1 : 0;
    m_quietSince = m_clock->Now();
    // Started last: the thread reads the device, the clock and m_quietSince as soon as it runs.
    m_closer = std::thread(&CAudioOutput::CloseWhenIdle, this);
}

CAudioOutput::~CAudioOutput() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_changed.notify_all();
    }
    // Joined with the lock released, since the closer must take m_mutex again to see m_stopping
    // and leave its loop.
    m_closer.join();
}

std::unique_ptr<ISoundSink> CAudioOutput::NewSink() {
    int lane = 0;
    {
        std::lock_guard lock(m_mutex);
        lane = static_cast<int>(m_lanes.size());
        m_lanes.emplace_back();
    }
    return std::make_unique<Sink>(shared_from_this(), lane);
}

bool CAudioOutput::SetFormat(int lane, const WaveFormat& format) {
    // The device keeps its one format; the voice's clips are made to sound as in the format asked
    // for on their way to it.
    const bool pcm = (format.bitsPerSample == 8 || format.bitsPerSample == 16) &&
                     format.channels >= 1 && format.channels <= 2 && format.samplesPerSecond > 0 &&
                     format.blockAlign == format.channels * format.bitsPerSample / 8;
    std::lock_guard lock(m_mutex);
    if (!pcm || !m_available) {
        return false;
    }
    m_lanes[static_cast<std::size_t>(lane)].format = format;
    return true;
}

bool CAudioOutput::IsAvailable() {
    std::lock_guard lock(m_mutex);
    return m_available;
}

bool CAudioOutput::IsOpen() {
    std::lock_guard lock(m_mutex);
    return m_device != nullptr;
}

int CAudioOutput::Opens() {
    std::lock_guard lock(m_mutex);
    return m_opens;
}

std::shared_ptr<CAudioDevice> CAudioOutput::Acquire() {
    std::unique_lock lock(m_mutex);
    // One device at a time: a second opening would be a second stream.
    m_changed.wait(lock, [&] { return !m_opening; });
    // Set once in the constructor, so an output that found no device at the start never tries
    // again.
    if (!m_available) {
        return nullptr;
    }
    if (!m_device) {
        m_opening = true;
        lock.unlock();
        auto device = CAudioDevice::Open(m_deviceName, StreamFormat());
        lock.lock();
        m_opening = false;
        m_changed.notify_all();
        // m_available stays true, so the next clip tries to open the device again. m_users has not
        // been raised, so the caller must not call Release.
        if (!device) {
            return nullptr;  // the sound server went away; this clip goes unheard
        }
        m_device = std::move(device);
        ++m_opens;
    }
    // Counted under the same lock that yields m_device, so the closer cannot take the device away
    // before the clip is queued.
    ++m_users;
    m_changed.notify_all();
    return m_device;
}

void CAudioOutput::Release(TimePoint busyUntil) {
    std::lock_guard lock(m_mutex);
    --m_users;
    // The later time wins: if one lane's clip runs until second 14 and another is released at
    // second 12, the quiet still starts at 14.
    m_quietSince = std::max(m_quietSince, busyUntil);
    m_changed.notify_all();
}

void CAudioOutput::Play(int lane, const std::vector<std::int16_t>& samples, std::int32_t sampleRate,
                        bool wait) {
    if (samples.empty() || sampleRate <= 0 || Interrupted(lane)) {
        return;
    }
    std::optional<WaveFormat> own;
    {
        std::lock_guard lock(m_mutex);
        own = m_lanes[static_cast<std::size_t>(lane)].format;
    }
    const WaveFormat target = StreamFormat();
    std::vector<std::uint8_t> bytes;
    // Two conversions let the clip keep the sound of the lane's format: with 8-bit 11025 Hz it is
    // first reduced to that, then brought to 16-bit 22050 Hz for the device.
    if (own && *own != target) {
        bytes =
            CAudioDevice::Convert(CAudioDevice::Convert(samples, sampleRate, *own), *own, target);
    } else {
        bytes = CAudioDevice::Convert(samples, sampleRate, target);
    }
    const auto device = Acquire();
    if (!device) {
        return;
    }
    // Taken before the bytes are moved away. At 44100 bytes a second, 88200 bytes give 2000 ms.
    const auto length = std::chrono::milliseconds(static_cast<std::int64_t>(bytes.size()) * 1000 /
                                                  target.bytesPerSecond);
    device->Queue(std::move(bytes), lane);
    // An interruption between the check above and the queueing found nothing to drop: the clip
    // goes now.
    if (Interrupted(lane)) {
        device->Flush(lane);
        Release(m_clock->Now());
        return;
    }
    if (wait) {
        device->WaitUntilPlayed(lane);
        Release(m_clock->Now());
    } else {
        Release(m_clock->Now() + length);
    }
}

// The flag is set before the flush, so a clip being played at that moment is either already queued
// and flushed here, or meets the flag in Play's second check. The copied pointer keeps the device
// alive outside the lock.
void CAudioOutput::Interrupt(int lane) {
    std::shared_ptr<CAudioDevice> device;
    {
        std::lock_guard lock(m_mutex);
        m_lanes[static_cast<std::size_t>(lane)].interrupted = true;
        device = m_device;
    }
    if (device) {
        device->Flush(lane);
    }
}

// Only lets later clips through; those dropped meanwhile do not come back.
void CAudioOutput::Resume(int lane) {
    std::lock_guard lock(m_mutex);
    m_lanes[static_cast<std::size_t>(lane)].interrupted = false;
}

bool CAudioOutput::Interrupted(int lane) {
    std::lock_guard lock(m_mutex);
    return m_lanes[static_cast<std::size_t>(lane)].interrupted;
}

void CAudioOutput::CloseWhenIdle() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (!m_device || m_users > 0) {
            // Nothing to close, or a clip is playing: an opening or a release wakes us.
            m_changed.wait(lock);
            continue;
        }
        // Worked out afresh on each round, because a clip played during the wait may have moved
        // m_quietSince: quiet since second 14 with 60 s of idle time closes at 74.
        const TimePoint closeAt = m_quietSince + m_idleClose;
        if (m_clock->Now() < closeAt) {
            m_clock->WaitUntil(lock, m_changed, closeAt);
            continue;
        }
        // m_quietSince rests on a computed clip length, so the device itself is asked before it is
        // closed.
        if (!m_device->IsDrained()) {
            m_quietSince = m_clock->Now();  // still sounding; look again later
            continue;
        }
        // Moving leaves m_device null, so Acquire opens a new device for a clip that arrives
        // during the closing.
        auto device = std::move(m_device);
        lock.unlock();
        device.reset();  // closing waits for the device's thread; not under the lock
        lock.lock();
    }
}

}  // namespace verbamatic
