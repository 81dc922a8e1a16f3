/*
 * Passes blocks from a producer to one encoder thread through a bounded deque. A single mutex
 * guards the deque and the flags, and a single condition variable serves producers, Drain, Abandon
 * and the encoder, so each change wakes them all and each checks its own condition again.
 */
#include "EncodingQueue.h"

namespace verbamatic {

CEncodingQueue::CEncodingQueue(CSoundFileWriter& writer)
    : m_writer(writer), m_encoder(&CEncodingQueue::Encode, this) {}

// Blocks still queued are written before the join returns, since Encode leaves only when the deque
// is empty. Abandon first to drop them.
CEncodingQueue::~CEncodingQueue() {
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
        m_changed.notify_all();
    }
    m_encoder.join();
}

void CEncodingQueue::Write(std::vector<std::int16_t> block) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_blocks.size() < kMaxBlocks || m_failed || m_abandoned; });
    if (m_failed || m_abandoned) {
        return;
    }
    m_blocks.push_back(std::move(block));
    m_changed.notify_all();
}

bool CEncodingQueue::Drain() {
    std::unique_lock lock(m_mutex);
    // An empty deque is not enough: the last block is out of it while being encoded, which m_busy
    // shows.
    m_changed.wait(lock, [&] { return (m_blocks.empty() && !m_busy) || m_failed; });
    return !m_failed;
}

void CEncodingQueue::Abandon() {
    std::unique_lock lock(m_mutex);
    // Set before waiting, so that no producer can refill the deque and set the encoder going
    // again.
    m_abandoned = true;
    m_blocks.clear();
    m_changed.notify_all();
    // The writer is the caller's again once a block under way is done.
    m_changed.wait(lock, [&] { return !m_busy; });
}

bool CEncodingQueue::Failed() const {
    std::lock_guard lock(m_mutex);
    return m_failed;
}

std::uint64_t CEncodingQueue::WrittenSamples() const {
    std::lock_guard lock(m_mutex);
    return m_written;
}

void CEncodingQueue::Encode() {
    std::unique_lock lock(m_mutex);
    while (true) {
        m_changed.wait(lock, [&] { return !m_blocks.empty() || m_ending; });
        if (m_blocks.empty()) {
            return;
        }
        std::vector<std::int16_t> block = std::move(m_blocks.front());
        m_blocks.pop_front();
        m_busy = true;
        m_changed.notify_all();  // room for a waiting producer
        lock.unlock();
        const bool written = m_writer.Write(block.data(), block.size());
        lock.lock();
        m_busy = false;
        if (written) {
            m_written += block.size();
        } else {
            m_failed = true;
            // Nothing more is written after a failure; emptying the deque also lets the destructor
            // end the thread.
            m_blocks.clear();
        }
        m_changed.notify_all();
    }
}

}  // namespace verbamatic
