#include "EspeakChineseVoice.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <array>
#include <mutex>

namespace verbamatic {

namespace {

std::mutex& EngineMutex() {
    static std::mutex mutex;
    return mutex;
}

// What espeak was last set to, by whichever instance; guarded by EngineMutex.
struct EspeakState {
    std::string voiceId;
    int wordsPerMinute = 0;
    int wordGap = -1;
};

EspeakState& CurrentState() {
    static EspeakState state;
    return state;
}

// A second initialisation would start a second internal thread; once per process.
bool InitEspeak() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        ready =
            espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT) > 0;
        if (ready) {
            espeak_SetSynthCallback([](short* samples, int count, espeak_EVENT* events) {
                auto* sink = static_cast<std::vector<std::int16_t>*>(events->user_data);
                if (samples != nullptr && count > 0 && sink != nullptr) {
                    sink->insert(sink->end(), samples, samples + count);
                }
                return 0;
            });
        }
    });
    return ready;
}

}  // namespace

CEspeakChineseVoice::CEspeakChineseVoice(std::unique_ptr<ISoundSink> output)
    : m_output(std::move(output)) {
    m_available = InitEspeak();
    SetRate(0);
}

CEspeakChineseVoice::~CEspeakChineseVoice() = default;

std::vector<std::string> CEspeakChineseVoice::ListVoiceIds() {
    std::vector<std::string> ids;
    if (!m_available) {
        return ids;
    }
    std::lock_guard lock(EngineMutex());
    for (const espeak_VOICE** voice = espeak_ListVoices(nullptr); voice && *voice; ++voice) {
        if ((*voice)->identifier != nullptr) {
            ids.emplace_back((*voice)->identifier);
        }
    }
    return ids;
}

void CEspeakChineseVoice::SelectVoice(const std::string& id) {
    if (m_available) {
        std::lock_guard lock(EngineMutex());
        m_voiceId = id;
        ApplySettingsLocked();
    }
}

void CEspeakChineseVoice::Purge() {
    if (m_available) {
        std::lock_guard lock(EngineMutex());
        espeak_Cancel();
    }
}

CEspeakChineseVoice::EspeakRate CEspeakChineseVoice::RateToEspeak(std::int32_t rate) {
    // Each step is meant to change the speaking time by the same factor, 3^(1/10), so that -10
    // takes three times as long as 0 and 10 a third. Espeak's words per minute do not scale its
    // speech evenly (below 100 wpm it slows faster than the number says, around 450 wpm it
    // switches to another method and gets slower again), and it will not go below 80 wpm, where
    // the gap between words has to add the rest. These pairs were measured on Chinese meanings
    // and spelled words (the mean over eight texts is within 4% of the aim at every step).
    static constexpr std::array<EspeakRate, 21> kCalibrated{{
        {80, 5},  {80, 2},  {82, 0},  {90, 0},  {100, 0}, {110, 0}, {121, 0},
        {134, 0}, {146, 0}, {161, 0}, {175, 0}, {193, 0}, {212, 0}, {229, 0},
        {250, 0}, {274, 0}, {294, 0}, {322, 0}, {352, 0}, {394, 0}, {434, 0},
    }};
    return kCalibrated[static_cast<std::size_t>(std::clamp(rate, -10, 10) + 10)];
}

void CEspeakChineseVoice::SetRate(std::int32_t rate) {
    std::lock_guard lock(EngineMutex());
    m_rate = std::clamp(rate, -10, 10);
    if (m_available) {
        ApplySettingsLocked();
    }
}

void CEspeakChineseVoice::ApplySettingsLocked() {
    EspeakState& state = CurrentState();
    if (!m_voiceId.empty() && state.voiceId != m_voiceId) {
        espeak_SetVoiceByName(m_voiceId.c_str());
        state.voiceId = m_voiceId;
    }
    const EspeakRate espeakRate = RateToEspeak(m_rate);
    if (state.wordsPerMinute != espeakRate.wordsPerMinute) {
        espeak_SetParameter(espeakRATE, espeakRate.wordsPerMinute, 0);
        state.wordsPerMinute = espeakRate.wordsPerMinute;
    }
    if (state.wordGap != espeakRate.wordGap) {
        espeak_SetParameter(espeakWORDGAP, espeakRate.wordGap, 0);
        state.wordGap = espeakRate.wordGap;
    }
}

std::int32_t CEspeakChineseVoice::GetRate() {
    std::lock_guard lock(EngineMutex());
    return m_rate;
}

std::vector<std::int16_t> CEspeakChineseVoice::Synthesize(const std::string& text) {
    std::vector<std::int16_t> samples;
    if (!m_available || text.empty()) {
        return samples;
    }
    std::lock_guard lock(EngineMutex());
    ApplySettingsLocked();
    espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                 &samples);
    return samples;
}

void CEspeakChineseVoice::Speak(const std::string& text) {
    // Synthesis is quick; the wait is for the sound. A format change made meanwhile applies from
    // the next utterance.
    if (m_output->IsAvailable()) {
        m_output->Play(Synthesize(text), kNativeRate, true);
    }
}

bool CEspeakChineseVoice::SetOutputFormat(const WaveFormat& format) {
    return m_output->SetFormat(format);
}

bool CEspeakChineseVoice::HasSound() {
    return m_output->IsAvailable();
}

}  // namespace verbamatic
