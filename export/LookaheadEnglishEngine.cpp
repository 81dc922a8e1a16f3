#include "LookaheadEnglishEngine.h"

#include <tuple>

#include "AudioDevice.h"
#include "AudioTimeline.h"

namespace verbamatic {

CLookaheadEnglishEngine::CLookaheadEnglishEngine(std::unique_ptr<IEnglishEngine> engine,
                                                 CClipRecorder& recorder,
                                                 std::unique_ptr<ISoundSink> output,
                                                 CEnglishLookahead::NextText script)
    : m_engine(std::move(engine)),
      m_recorder(recorder),
      m_output(std::move(output)),
      m_script(std::move(script)) {
    m_staged = dynamic_cast<IStagedEnglishSynthesis*>(m_engine.get());
}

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

namespace {

// The recording's rate, as the timeline would resample it: off the playback's thread.
void ToRecordingRate(CEnglishLookahead::Clip& clip) {
    if (!clip.error && clip.sampleRate > 0) {
        clip.samples = CAudioDevice::Resample(clip.samples, clip.sampleRate, kExportRate);
        clip.sampleRate = kExportRate;
    }
}

CEnglishLookahead::Clip Failed(std::exception_ptr error) {
    CEnglishLookahead::Clip clip;
    clip.error = std::move(error);
    return clip;
}

}  // namespace

CEnglishLookahead::Finish CLookaheadEnglishEngine::StartAhead(const std::string& text) {
    if (m_staged == nullptr) {
        auto clip = std::make_shared<CEnglishLookahead::Clip>(SynthesizeHere(text));
        return [clip] {
            ToRecordingRate(*clip);
            return std::move(*clip);
        };
    }
    IStagedEnglishSynthesis::Waveform waveform;
    try {
        waveform = m_staged->Analyse(text);
    } catch (...) {
        return [error = std::current_exception()] { return Failed(error); };
    }
    return [waveform = std::move(waveform)] {
        CEnglishLookahead::Clip clip;
        try {
            IStagedEnglishSynthesis::Clip made = waveform();
            clip.samples = std::move(made.samples);
            clip.sampleRate = made.sampleRate;
        } catch (...) {
            return Failed(std::current_exception());
        }
        ToRecordingRate(clip);
        return clip;
    };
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
            m_script, [this](const std::string& next) { return StartAhead(next); });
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
