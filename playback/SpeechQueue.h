#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "PlaybackInterfaces.h"

namespace verbamatic {

// Speech on a thread of its own, in order, so that a window never waits for a voice. What is
// queued and not yet begun can be dropped (the next word makes the last one's speech pointless),
// and what is being said can be cut short.
class CSpeechQueue {
public:
    using Job = std::function<void(IPlaybackSpeaker&)>;

    explicit CSpeechQueue(IPlaybackSpeaker& speaker);
    // Drops what is queued and cuts short what is being said: a sentence may take seconds, and
    // the window closing must not wait for it.
    ~CSpeechQueue();
    CSpeechQueue(const CSpeechQueue&) = delete;
    CSpeechQueue& operator=(const CSpeechQueue&) = delete;

    void Say(Job job);
    void DropPending();
    // Drops what is queued and tells the voices to stop what is being said; never waits. The
    // voices speak again once that piece of speech has ended.
    void CutShort();
    // Waits until nothing is queued or being said.
    void WaitUntilQuiet();

private:
    void Run();

    IPlaybackSpeaker& m_speaker;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_jobs;
    bool m_speaking = false;
    bool m_cut = false;  // the voices were stopped during the job under way
    bool m_ending = false;
    std::thread m_thread;  // last: starts once everything above is ready
};

}  // namespace verbamatic
