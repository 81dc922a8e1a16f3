#include "SpeechQueue.h"

namespace verbamatic {

CSpeechQueue::CSpeechQueue(IPlaybackSpeaker& speaker)
    : m_speaker(speaker), m_thread(&CSpeechQueue::Run, this) {}

CSpeechQueue::~CSpeechQueue() {
    CutShort();
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
        m_changed.notify_all();
    }
    m_thread.join();
}

void CSpeechQueue::Say(Job job) {
    std::lock_guard lock(m_mutex);
    m_jobs.push_back(std::move(job));
    m_changed.notify_all();
}

void CSpeechQueue::DropPending() {
    std::lock_guard lock(m_mutex);
    m_jobs.clear();
    m_changed.notify_all();
}

void CSpeechQueue::CutShort() {
    // Stopping under the mutex orders it with the speech thread's resuming after the job: the
    // voices are never left stopped once the job is over. Stopping does not wait for anything.
    std::lock_guard lock(m_mutex);
    m_jobs.clear();
    if (m_speaking && !m_cut) {
        m_cut = true;
        m_speaker.StopSpeaking();
    }
    m_changed.notify_all();
}

void CSpeechQueue::WaitUntilQuiet() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_jobs.empty() && !m_speaking; });
}

void CSpeechQueue::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_ending || !m_jobs.empty(); });
        if (m_ending) {
            return;
        }
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_speaking = true;
        lock.unlock();
        try {
            job(m_speaker);
        } catch (...) {
            // A voice that fails costs this piece of speech, nothing more.
        }
        lock.lock();
        m_speaking = false;
        if (m_cut) {
            m_cut = false;
            m_speaker.ResumeSpeaking();
        }
        m_changed.notify_all();
    }
}

}  // namespace verbamatic
