#pragma once

#include <memory>

#include "ClipRecorder.h"
#include "EnglishLookahead.h"
#include "SpeechEngines.h"

namespace verbamatic {

// The English engine as the export's playback sees it: each word it is asked for was, as a rule,
// synthesised already by a CEnglishLookahead that reads the same items ahead of the playback, and
// only goes to the output here. An engine that synthesises in two halves (IStagedEnglishSynthesis)
// has them on the lookahead's two threads; any other engine does all its work on the first, and
// the second brings the clips to the recording's rate. The lookahead starts at the first word, when every setting is
// made. Should the playback ask for a text the lookahead did not foresee, or change the voice or
// the speed, the lookahead stops and every word from then on is synthesised here, on the
// playback's thread: the recording stays right, only slower.
class CLookaheadEnglishEngine : public IEnglishEngine {
public:
    // `engine` speaks into `recorder` (which it owns); `output` hears the clips. `script` gives
    // the texts that Speak will be asked for, in order.
    CLookaheadEnglishEngine(std::unique_ptr<IEnglishEngine> engine, CClipRecorder& recorder,
                            std::unique_ptr<ISoundSink> output,
                            CEnglishLookahead::NextText script);
    ~CLookaheadEnglishEngine() override;

    void Speak(const std::string& text) override;
    void SpeakToEnd(const std::string& text) override;
    std::int32_t VoiceCount() override { return m_engine->VoiceCount(); }
    std::string VoiceName(std::int32_t index) override { return m_engine->VoiceName(index); }
    bool SelectVoice(std::int32_t index) override;
    std::int32_t Speed() override { return m_engine->Speed(); }
    std::int32_t MinSpeed() override { return m_engine->MinSpeed(); }
    std::int32_t MaxSpeed() override { return m_engine->MaxSpeed(); }
    void SetSpeed(std::int32_t speed) override;
    bool HasSound() override { return m_output->IsAvailable(); }
    void Interrupt() override { m_output->Interrupt(); }
    void Resume() override { m_output->Resume(); }

    // Whether words still come from the lookahead (for tests).
    bool LookingAhead() const { return !m_inline; }

private:
    CEnglishLookahead::Clip SynthesizeHere(const std::string& text);
    CEnglishLookahead::Finish StartAhead(const std::string& text);
    void GoInline();
    void Say(const std::string& text, bool toEnd);

    std::unique_ptr<IEnglishEngine> m_engine;
    IStagedEnglishSynthesis* m_staged = nullptr;  // the same engine, where it has two halves
    CClipRecorder& m_recorder;
    std::unique_ptr<ISoundSink> m_output;
    CEnglishLookahead::NextText m_script;
    std::unique_ptr<CEnglishLookahead> m_lookahead;  // from the first word on
    bool m_inline = false;
};

}  // namespace verbamatic
