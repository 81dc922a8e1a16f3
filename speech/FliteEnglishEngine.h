#pragma once

#include <memory>
#include <string>

#include "SoundSink.h"
#include "SpeechEngines.h"

struct cst_voice_struct;

namespace verbamatic {

// The English engine on flite with its real English voices. Speed is in percent of a voice's
// normal speed. Synthesis runs under the engine's lock; the sound then plays on the engine's
// output while the caller goes on.
class CFliteEnglishEngine : public IEnglishEngine, public IStagedEnglishSynthesis {
public:
    static constexpr std::int32_t kMinSpeed = 50;
    static constexpr std::int32_t kMaxSpeed = 250;
    static constexpr std::int32_t kOutputRate = 16000;

    // Speaks into `output`: the program's sound output (CAudioOutput::NewSink) or a recording.
    explicit CFliteEnglishEngine(std::unique_ptr<ISoundSink> output);
    ~CFliteEnglishEngine() override;

    void Speak(const std::string& text) override;
    void SpeakToEnd(const std::string& text) override;
    std::int32_t VoiceCount() override;
    std::string VoiceName(std::int32_t index) override;
    bool SelectVoice(std::int32_t index) override;
    std::int32_t Speed() override;
    std::int32_t MinSpeed() override { return kMinSpeed; }
    std::int32_t MaxSpeed() override { return kMaxSpeed; }
    void SetSpeed(std::int32_t speed) override;
    bool HasSound() override { return m_output->IsAvailable(); }
    void Interrupt() override { m_output->Interrupt(); }
    void Resume() override { m_output->Resume(); }

    using Clip = IStagedEnglishSynthesis::Clip;
    // Synthesises with the current voice and speed, leading silence trimmed, without playing.
    Clip Synthesize(const std::string& text);
    // The same in two halves: the vocoder of the statistical voices (most of the work) is left to
    // the function returned; the other voices are done at once.
    Waveform Analyse(const std::string& text) override;

private:
    // The chosen voice with the speed set; under the engine's lock.
    ::cst_voice_struct* PreparedVoice();

    std::unique_ptr<ISoundSink> m_output;
    std::int32_t m_voice = 1;
    std::int32_t m_speed = 100;
};

}  // namespace verbamatic
