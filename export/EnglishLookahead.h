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

// Synthesises the English words of the coming items on a thread of its own while the export's
// playback goes on with the Chinese voice: the English engine is the slower half of the work, so
// the two halves share the cores. Texts are synthesised strictly in the order they come, as the
// playback itself would, so the engine's state (its noise generator) evolves exactly as in a
// recording made on one thread.
//
// Holds at most `ahead` clips; the thread waits while the playback is that far behind.
class CEnglishLookahead {
public:
    struct Clip {
        std::string text;
        std::vector<std::int16_t> samples;
        std::int32_t sampleRate = 0;
        std::exception_ptr error;  // what the engine threw instead
    };
    // The next text the playback will ask for, or none at the end; on the lookahead's thread.
    using NextText = std::function<std::optional<std::string>()>;
    // Synthesises one text; on the lookahead's thread, one call at a time.
    using Synthesize = std::function<Clip(const std::string& text)>;

    CEnglishLookahead(NextText next, Synthesize synthesize, std::size_t ahead = 16);
    // Stops the thread once the clip under way is done.
    ~CEnglishLookahead();
    CEnglishLookahead(const CEnglishLookahead&) = delete;
    CEnglishLookahead& operator=(const CEnglishLookahead&) = delete;

    // The next clip, waiting for it; none once the texts have run out.
    std::optional<Clip> Take();

private:
    void Run();

    NextText m_next;
    Synthesize m_synthesize;
    const std::size_t m_ahead;
    std::mutex m_mutex;  // never held while synthesising
    std::condition_variable m_changed;
    std::deque<Clip> m_clips;
    bool m_ended = false;     // no more texts
    bool m_stopping = false;  // the owner is going
    std::thread m_thread;
};

}  // namespace verbamatic
