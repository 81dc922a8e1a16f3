#include "EnglishLookahead.h"

namespace verbamatic {

CEnglishLookahead::CEnglishLookahead(NextText next, Synthesize synthesize, std::size_t ahead)
    : m_next(std::move(next)),
      m_synthesize(std::move(synthesize)),
      m_ahead(ahead == 0 ? 1 : ahead),
      m_thread(&CEnglishLookahead::Run, this) {}

CEnglishLookahead::~CEnglishLookahead() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_changed.notify_all();
    }
    m_thread.join();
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

void CEnglishLookahead::Run() {
    while (true) {
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_clips.size() < m_ahead || m_stopping; });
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
            m_ended = true;
            m_changed.notify_all();
            return;
        }
        Clip clip = m_synthesize(*text);
        clip.text = std::move(*text);
        std::lock_guard lock(m_mutex);
        m_clips.push_back(std::move(clip));
        m_changed.notify_all();
    }
}

}  // namespace verbamatic
