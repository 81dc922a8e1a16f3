#include "LookaheadEnglishEngine.h"

#include <tuple>

namespace verbamatic {

CLookaheadEnglishEngine::CLookaheadEnglishEngine(std::unique_ptr<IEnglishEngine> engine,
                                                 CClipRecorder& recorder,
                                                 std::unique_ptr<ISoundSink> output,
                                                 CEnglishLookahead::NextText script)
    : m_engine(std::move(engine)),
      m_recorder(recorder),
      m_output(std::move(output)),
      m_script(std::move(script)) {}

// The lookahead goes first: its thread uses the engine.
CLookaheadEnglishEngine::~CLookaheadEnglishEngine() {
    m_lookahead.reset();
}

CEnglishLookahead::Clip CLookaheadEnglishEngine::SynthesizeHere(const std::string& text) {
    CEnglishLookahead::Clip clip;
    try {
        m_engine->Speak(text);
    } catch (...) {
        clip.error = std::current_exception();
    }
    std::tie(clip.samples, clip.sampleRate) = m_recorder.Take();
    return clip;
}

void CLookaheadEnglishEngine::GoInline() {
    m_lookahead.reset();
    m_inline = true;
}

void CLookaheadEnglishEngine::Speak(const std::string& text) {
    Say(text, false);
}

void CLookaheadEnglishEngine::SpeakToEnd(const std::string& text) {
    Say(text, true);
}

void CLookaheadEnglishEngine::Say(const std::string& text, bool toEnd) {
    if (!m_inline && !m_lookahead) {
        m_lookahead = std::make_unique<CEnglishLookahead>(
            m_script, [this](const std::string& next) { return SynthesizeHere(next); });
    }
    std::optional<CEnglishLookahead::Clip> clip;
    if (m_lookahead) {
        clip = m_lookahead->Take();
        if (!clip || clip->text != text) {
            GoInline();
            clip.reset();
        }
    }
    if (!clip) {
        clip = SynthesizeHere(text);
    }
    if (clip->error) {
        std::rethrow_exception(clip->error);
    }
    m_output->Play(clip->samples, clip->sampleRate, toEnd);
}

bool CLookaheadEnglishEngine::SelectVoice(std::int32_t index) {
    if (m_lookahead) {
        GoInline();  // words synthesised ahead have the old voice
    }
    return m_engine->SelectVoice(index);
}

void CLookaheadEnglishEngine::SetSpeed(std::int32_t speed) {
    if (m_lookahead) {
        GoInline();
    }
    m_engine->SetSpeed(speed);
}

}  // namespace verbamatic
