/*
 * Runs a pipeline of two threads: the first takes texts from m_next and passes them to m_start,
 * the second runs the finish functions that come back, and Take hands out the clips. The end
 * travels the same way: m_textsEnded lets the second thread empty m_started and then set m_ended,
 * after which Take gives the remaining clips and then none.
 */
#include "EnglishLookahead.h"

namespace verbamatic {

// With 0 ahead neither thread would ever find room and Take would wait forever, so 0 becomes 1.
CEnglishLookahead::CEnglishLookahead(NextText next, Start start, std::size_t ahead)
    : m_next(std::move(next)),
      m_start(std::move(start)),
      m_ahead(ahead == 0 ? 1 : ahead),
      m_firstHalf(&CEnglishLookahead::RunFirstHalf, this),
      m_secondHalf(&CEnglishLookahead::RunSecondHalf, this) {}

CEnglishLookahead::~CEnglishLookahead() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_changed.notify_all();
    }
    m_firstHalf.join();
    m_secondHalf.join();
}

std::optional<CEnglishLookahead::Clip> CEnglishLookahead::Take() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return !m_clips.empty() || m_ended; });
    if (m_clips.empty()) {
        return std::nullopt;
    }
    Clip clip = std::move(m_clips.front());
    m_clips.pop_front();
    m_changed.notify_all();  // room for the next one
    return clip;
}

void CEnglishLookahead::RunFirstHalf() {
    while (true) {
        {
            std::unique_lock lock(m_mutex);
            // Room is checked before a text is fetched. Only this thread adds to m_started, so the
            // room is still there when the text has been started.
            m_changed.wait(lock, [&] { return m_started.size() < m_ahead || m_stopping; });
            if (m_stopping) {
                return;
            }
        }
        std::optional<std::string> text;
        try {
            text = m_next();
        } catch (...) {
            text.reset();  // no more texts to be had: the playback synthesises the rest itself
        }
        if (!text) {
            std::lock_guard lock(m_mutex);
            m_textsEnded = true;
            m_changed.notify_all();
            return;
        }
        // Runs without the lock, so Take and the second half can go on meanwhile.
        Finish finish = m_start(*text);
        std::lock_guard lock(m_mutex);
        m_started.push_back({std::move(*text), std::move(finish)});
        m_changed.notify_all();
    }
}

void CEnglishLookahead::RunSecondHalf() {
    while (true) {
        Started started;
        {
            std::unique_lock lock(m_mutex);
            // Even once the texts have ended, texts left in m_started wait for room among the
            // clips: with 16 clips finished, the next waits for a Take.
            m_changed.wait(lock, [&] {
                return m_stopping || (!m_started.empty() && m_clips.size() < m_ahead) ||
                       (m_started.empty() && m_textsEnded);
            });
            if (m_stopping) {
                return;
            }
            if (m_started.empty()) {
                m_ended = true;
                m_changed.notify_all();
                return;
            }
            started = std::move(m_started.front());
            m_started.pop_front();
            m_changed.notify_all();  // room for the first half
        }
        Clip clip = started.finish();
        // The clip gets its text here, whatever the finish function put there.
        clip.text = std::move(started.text);
        std::lock_guard lock(m_mutex);
        m_clips.push_back(std::move(clip));
        m_changed.notify_all();
    }
}

}  // namespace verbamatic
