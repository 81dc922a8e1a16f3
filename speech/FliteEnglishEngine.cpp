#include "FliteEnglishEngine.h"

extern "C" {
#include <flite/flite.h>
cst_voice* register_cmu_us_kal(const char* voxdir);
cst_voice* register_cmu_us_kal16(const char* voxdir);
cst_voice* register_cmu_us_awb(const char* voxdir);
cst_voice* register_cmu_us_rms(const char* voxdir);
cst_voice* register_cmu_us_slt(const char* voxdir);
}

#include <array>
#include <cstdlib>
#include <mutex>

#include "CmuTranscriber.h"
#include "FliteWaveform.h"

namespace verbamatic {

namespace {

struct FliteVoice {
    const char* name;
    cst_voice* (*registerVoice)(const char*);
    cst_voice* voice = nullptr;
};

// Our own order is the voice numbering; flite's own list is in no useful order. Best-sounding
// first, because a stored voice that no longer exists falls back to voice 1: the two recorded
// American voices, the Scottish one, the 16 kHz diphone voice, and last the 8 kHz telephone one.
std::array<FliteVoice, 5>& Voices() {
    static std::array<FliteVoice, 5> voices{{
        {"slt (US female)", &register_cmu_us_slt},
        {"rms (US male)", &register_cmu_us_rms},
        {"awb (Scottish male)", &register_cmu_us_awb},
        {"kal16 (US male)", &register_cmu_us_kal16},
        {"kal (US male, 8 kHz)", &register_cmu_us_kal},
    }};
    return voices;
}

// flite keeps global state and its voices are shared: one lock for every call into it.
std::mutex& EngineMutex() {
    static std::mutex mutex;
    return mutex;
}

void InitFlite() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The voices set the lexicon up too; it must be done once, here or by a transcription.
        CmuLexicon();
        flite_init();
        for (FliteVoice& voice : Voices()) {
            voice.voice = voice.registerVoice(nullptr);
        }
    });
}

// Every flite clip opens with about a quarter of a second of silence; cut it, keeping 10 ms so
// that the first sound does not start with a click.
void TrimLeadingSilence(std::vector<std::int16_t>& samples, std::int32_t rate) {
    constexpr int kThreshold = 300;
    std::size_t first = 0;
    while (first < samples.size() && std::abs(samples[first]) < kThreshold) {
        ++first;
    }
    const std::size_t keep = static_cast<std::size_t>(rate / 100);
    first = first > keep ? first - keep : 0;
    samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(first));
}

}  // namespace

CFliteEnglishEngine::CFliteEnglishEngine(std::unique_ptr<ISoundSink> output)
    : m_output(std::move(output)) {
    InitFlite();
}

CFliteEnglishEngine::~CFliteEnglishEngine() = default;

cst_voice* CFliteEnglishEngine::PreparedVoice() {
    cst_voice* voice = Voices()[static_cast<std::size_t>(m_voice - 1)].voice;
    if (voice == nullptr) {
        throw EngineError(kErrorFail, "英文朗读角色无法加载");
    }
    feat_set_float(voice->features, "duration_stretch", 100.0f / static_cast<float>(m_speed));
    return voice;
}

namespace {

// Takes the wave's samples and frees it.
CFliteEnglishEngine::Clip ClipOf(cst_wave* wave) {
    if (wave == nullptr) {
        throw EngineError(kErrorFail, "英文语音合成失败");
    }
    CFliteEnglishEngine::Clip clip;
    clip.sampleRate = wave->sample_rate;
    if (wave->num_samples > 0 && wave->num_channels == 1) {
        clip.samples.assign(wave->samples, wave->samples + wave->num_samples);
    }
    delete_wave(wave);
    return clip;
}

}  // namespace

CFliteEnglishEngine::Clip CFliteEnglishEngine::Synthesize(const std::string& text) {
    std::lock_guard lock(EngineMutex());
    Clip clip = ClipOf(flite_text_to_wave(text.c_str(), PreparedVoice()));
    TrimLeadingSilence(clip.samples, clip.sampleRate);
    return clip;
}

CFliteEnglishEngine::Waveform CFliteEnglishEngine::Analyse(const std::string& text) {
    std::shared_ptr<CFliteWaveform> held;
    Clip clip;
    {
        std::lock_guard lock(EngineMutex());
        cst_voice* voice = PreparedVoice();
        cst_wave* wave = nullptr;
        held = CFliteWaveform::HoldBack(
            [&] { wave = flite_text_to_wave(text.c_str(), voice); });
        clip = ClipOf(wave);
    }
    if (!held) {
        TrimLeadingSilence(clip.samples, clip.sampleRate);
        return [clip] { return clip; };
    }
    // The vocoder needs no lock: it reads only the voice's fixed data and its own copy of the
    // parameters.
    return [held] {
        Clip whole;
        whole.samples = held->Render(whole.sampleRate);
        TrimLeadingSilence(whole.samples, whole.sampleRate);
        return whole;
    };
}

void CFliteEnglishEngine::Speak(const std::string& text) {
    const Clip clip = Synthesize(text);
    m_output->Play(clip.samples, clip.sampleRate, false);
}

void CFliteEnglishEngine::SpeakToEnd(const std::string& text) {
    const Clip clip = Synthesize(text);
    m_output->Play(clip.samples, clip.sampleRate, true);
}

std::int32_t CFliteEnglishEngine::VoiceCount() {
    return static_cast<std::int32_t>(Voices().size());
}

std::string CFliteEnglishEngine::VoiceName(std::int32_t index) {
    if (index < 1 || index > VoiceCount()) {
        throw EngineError(kErrorInvalidArgument, "没有这个英文朗读角色");
    }
    return Voices()[static_cast<std::size_t>(index - 1)].name;
}

bool CFliteEnglishEngine::SelectVoice(std::int32_t index) {
    if (index < 1 || index > VoiceCount()) {
        return false;
    }
    std::lock_guard lock(EngineMutex());
    if (Voices()[static_cast<std::size_t>(index - 1)].voice == nullptr) {
        return false;
    }
    m_voice = index;
    return true;
}

std::int32_t CFliteEnglishEngine::Speed() {
    std::lock_guard lock(EngineMutex());
    return m_speed;
}

void CFliteEnglishEngine::SetSpeed(std::int32_t speed) {
    if (speed < kMinSpeed || speed > kMaxSpeed) {
        throw EngineError(kErrorInvalidArgument, "英文朗读速度超出范围");
    }
    std::lock_guard lock(EngineMutex());
    m_speed = speed;
}

}  // namespace verbamatic
