#pragma once

#include <memory>
#include <string>

#include "SoundSink.h"
#include "SpeechEngines.h"

namespace verbamatic {

// The Chinese voice on espeak-ng. espeak-ng is one global instance per process: every call into
// it goes through one lock, held only while synthesising (about a thousand times faster than
// the speech plays), never while the sound plays.
class CEspeakChineseVoice : public IChineseVoice {
public:
    // Espeak's own output format; the sound is converted to whatever the device is opened in.
    static constexpr std::int32_t kNativeRate = 22050;

    // Speaks into `output`: the program's sound output (CAudioOutput::NewSink) or a recording.
    explicit CEspeakChineseVoice(std::unique_ptr<ISoundSink> output);
    ~CEspeakChineseVoice() override;

    std::vector<std::string> ListVoiceIds() override;
    void SelectVoice(const std::string& id) override;
    void Purge() override;
    void Speak(const std::string& text) override;
    void SetRate(std::int32_t rate) override;
    std::int32_t GetRate() override;
    bool SetOutputFormat(const WaveFormat& format) override;
    bool HasSound() override;
    void Interrupt() override { m_output->Interrupt(); }
    void Resume() override { m_output->Resume(); }

    // Synthesises without playing: 16-bit mono samples at kNativeRate.
    std::vector<std::int16_t> Synthesize(const std::string& text);

    // Words per minute and the extra gap between words (in 10 ms units) for a rate of -10..10:
    // +10 about three times faster than 0, -10 about three times slower.
    struct EspeakRate {
        int wordsPerMinute;
        int wordGap;
    };
    static EspeakRate RateToEspeak(std::int32_t rate);

private:
    // Espeak's voice and rate are global: every instance sets its own before it synthesises.
    void ApplySettingsLocked();

    std::unique_ptr<ISoundSink> m_output;
    std::string m_voiceId;
    std::int32_t m_rate = 0;
    bool m_available = false;
};

}  // namespace verbamatic
