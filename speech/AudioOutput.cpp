#include "AudioOutput.h"

namespace verbamatic {

using Clock = std::chrono::steady_clock;

CAudioOutput::CAudioOutput(std::string deviceName, const WaveFormat& format,
                           std::chrono::milliseconds idleClose)
    : m_deviceName(std::move(deviceName)), m_idleClose(idleClose), m_format(format) {
    m_device = CAudioDevice::Open(m_deviceName, m_format);
    m_available = m_device != nullptr;
    m_quietSince = Clock::now();
    m_closer = std::thread(&CAudioOutput::CloseWhenIdle, this);
}

CAudioOutput::~CAudioOutput() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_changed.notify_all();
    }
    m_closer.join();
}

bool CAudioOutput::SetFormat(const WaveFormat& format) {
    std::unique_lock lock(m_mutex);
    // An idle device goes before the new one opens, so that the output never holds two.
    std::shared_ptr<CAudioDevice> idle;
    if (m_users == 0) {
        idle = std::move(m_device);
    }
    lock.unlock();
    idle.reset();
    auto device = CAudioDevice::Open(m_deviceName, format);
    lock.lock();
    if (!device) {
        return false;
    }
    m_device = std::move(device);
    m_format = format;
    m_available = true;
    m_quietSince = Clock::now();
    m_changed.notify_all();
    return true;
}

WaveFormat CAudioOutput::Format() {
    std::lock_guard lock(m_mutex);
    return m_format;
}

bool CAudioOutput::IsAvailable() {
    std::lock_guard lock(m_mutex);
    return m_available;
}

bool CAudioOutput::IsOpen() {
    std::lock_guard lock(m_mutex);
    return m_device != nullptr;
}

std::shared_ptr<CAudioDevice> CAudioOutput::Acquire() {
    std::unique_lock lock(m_mutex);
    if (!m_available) {
        return nullptr;
    }
    if (!m_device) {
        const WaveFormat format = m_format;
        lock.unlock();
        auto device = CAudioDevice::Open(m_deviceName, format);
        lock.lock();
        if (!m_device) {  // nobody opened one meanwhile
            m_device = std::move(device);
        }
        if (!m_device) {
            return nullptr;
        }
    }
    ++m_users;
    m_changed.notify_all();
    return m_device;
}

void CAudioOutput::Release(Clock::time_point busyUntil) {
    std::lock_guard lock(m_mutex);
    --m_users;
    m_quietSince = std::max(m_quietSince, busyUntil);
    m_changed.notify_all();
}

void CAudioOutput::Play(const std::vector<std::int16_t>& samples, std::int32_t sampleRate,
                        bool wait) {
    if (samples.empty() || sampleRate <= 0 || Interrupted()) {
        return;
    }
    const auto device = Acquire();
    if (!device) {
        return;
    }
    device->Play(samples, sampleRate);
    // An interruption between the check above and the queueing found nothing to drop: the clip
    // goes now.
    if (Interrupted()) {
        device->Flush();
        Release(Clock::now());
        return;
    }
    if (wait) {
        device->WaitUntilPlayed();
        Release(Clock::now());
    } else {
        const auto length = std::chrono::milliseconds(static_cast<std::int64_t>(samples.size()) *
                                                      1000 / sampleRate);
        Release(Clock::now() + length);
    }
}

void CAudioOutput::Interrupt() {
    std::shared_ptr<CAudioDevice> device;
    {
        std::lock_guard lock(m_mutex);
        m_interrupted = true;
        device = m_device;
    }
    if (device) {
        device->Flush();
    }
}

void CAudioOutput::Resume() {
    std::lock_guard lock(m_mutex);
    m_interrupted = false;
}

bool CAudioOutput::Interrupted() {
    std::lock_guard lock(m_mutex);
    return m_interrupted;
}

void CAudioOutput::CloseWhenIdle() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (!m_device) {
            m_changed.wait(lock);  // nothing to close: sleep until a device opens
            continue;
        }
        if (m_users > 0) {
            m_changed.wait(lock);  // a clip is playing; its release wakes us
            continue;
        }
        const auto closeAt = m_quietSince + m_idleClose;
        if (Clock::now() < closeAt) {
            m_changed.wait_until(lock, closeAt);
            continue;
        }
        if (!m_device->IsDrained()) {
            m_quietSince = Clock::now();  // still sounding; look again later
            continue;
        }
        auto device = std::move(m_device);
        lock.unlock();
        device.reset();  // closing waits for the device's thread; not under the lock
        lock.lock();
    }
}

}  // namespace verbamatic
