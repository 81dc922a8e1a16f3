#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AudioBlockSink.h"
#include "SoundFileWriter.h"

namespace verbamatic {

// Encodes on a thread of its own, so that synthesis and encoding share the cores. Holds a few
// seconds of audio at most: a producer that gets ahead waits for the encoder.
class CEncodingQueue : public IAudioBlockSink {
public:
    static constexpr std::size_t kMaxBlocks = 16;

    explicit CEncodingQueue(CSoundFileWriter& writer);
    ~CEncodingQueue() override;
    CEncodingQueue(const CEncodingQueue&) = delete;
    CEncodingQueue& operator=(const CEncodingQueue&) = delete;

    // Dropped once the writer has failed or the queue was abandoned.
    void Write(std::vector<std::int16_t> block) override;
    // Waits until everything queued is written; false when a write failed.
    bool Drain();
    // Drops what is queued and stops writing; waiting producers go on at once. Returns once the
    // writer is no longer in use.
    void Abandon();
    // A write failed: the rest is dropped, and the writer's Error() says why.
    bool Failed() const;
    // Samples written to the file so far.
    std::uint64_t WrittenSamples() const;

private:
    void Encode();

    CSoundFileWriter& m_writer;
    mutable std::mutex m_mutex;  // never held while encoding
    std::condition_variable m_changed;
    std::deque<std::vector<std::int16_t>> m_blocks;
    bool m_busy = false;  // the encoder holds a block outside the queue
    bool m_failed = false;
    bool m_abandoned = false;
    bool m_ending = false;
    std::uint64_t m_written = 0;
    std::thread m_encoder;
};

}  // namespace verbamatic
