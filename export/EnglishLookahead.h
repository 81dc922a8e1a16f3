#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace verbamatic {

// Synthesises the English words of the coming items ahead of the export's playback, which goes
// on with the Chinese voice meanwhile. A synthesis comes in two halves, each on a thread of its
// own: the first (the text's analysis) and the second (the waveform), so that the English engine,
// the larger part of the work, is spread over the cores. Both halves run strictly in the order
// the texts come, as the playback itself would, so the engine's state (its noise generator)
// evolves exactly as in a recording made on one thread.
//
// Holds at most `ahead` texts between the halves and `ahead` clips finished; each thread waits
// while the next one is that far behind.
class CEnglishLookahead {
public:
    struct Clip {
        std::string text;
        std::vector<std::int16_t> samples;
        std::int32_t sampleRate = 0;
        std::exception_ptr error;  // what the engine threw instead
    };
    // The next text the playback will ask for, or none at the end; on the first half's thread.
    using NextText = std::function<std::optional<std::string>()>;
    // The second half of one synthesis; on its own thread, one call at a time, in order. Does not
    // throw: a failure goes into the clip.
    using Finish = std::function<Clip()>;
    // The first half of one synthesis; on its own thread, one call at a time, in order. Does not
    // throw.
    using Start = std::function<Finish(const std::string& text)>;

    CEnglishLookahead(NextText next, Start start, std::size_t ahead = 16);
    // Stops both threads once the work under way is done.
    ~CEnglishLookahead();
    CEnglishLookahead(const CEnglishLookahead&) = delete;
    CEnglishLookahead& operator=(const CEnglishLookahead&) = delete;

    // The next clip, waiting for it; none once the texts have run out.
    std::optional<Clip> Take();

private:
    struct Started {
        std::string text;
        Finish finish;
    };
    void RunFirstHalf();
    void RunSecondHalf();

    NextText m_next;
    Start m_start;
    const std::size_t m_ahead;
    std::mutex m_mutex;  // never held while synthesising
    std::condition_variable m_changed;
    std::deque<Started> m_started;
    std::deque<Clip> m_clips;
    bool m_textsEnded = false;  // no more texts: m_started is all there is
    bool m_ended = false;       // no more clips: m_clips is all there is
    bool m_stopping = false;    // the owner is going
    std::thread m_firstHalf;
    std::thread m_secondHalf;
};

}  // namespace verbamatic
