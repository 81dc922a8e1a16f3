#pragma once

// Voices for export tests: they speak fixed tones for fixed durations into the sinks they are
// given, at the export rate so that nothing is resampled.

#include <chrono>
#include <memory>
#include <thread>

#include "AudioTimeline.h"
#include "FakeSpeechEngines.h"
#include "LibraryExporter.h"

namespace verbamatic::test {

inline constexpr std::int64_t kChineseMs = 600;
inline constexpr std::int64_t kEnglishMs = 300;
inline constexpr std::int16_t kChineseLevel = 1000;
inline constexpr std::int16_t kEnglishLevel = 3000;

inline std::vector<std::int16_t> Tone(std::int64_t ms, std::int16_t level) {
    return std::vector<std::int16_t>(static_cast<std::size_t>(ms * (kExportRate / 1000)), level);
}

class ToneChineseVoice : public FakeChineseVoice {
public:
    // `synthesis`: how long each utterance takes to make, for tests that need time to act.
    explicit ToneChineseVoice(std::unique_ptr<ISoundSink> sink,
                              std::chrono::milliseconds synthesis = {})
        : m_sink(std::move(sink)), m_synthesis(synthesis) {}
    void Speak(const std::string& text) override {
        FakeChineseVoice::Speak(text);
        if (m_synthesis.count() > 0) {
            std::this_thread::sleep_for(m_synthesis);
        }
        m_sink->Play(Tone(kChineseMs, kChineseLevel), kExportRate, true);
    }

private:
    std::unique_ptr<ISoundSink> m_sink;
    std::chrono::milliseconds m_synthesis;
};

class ToneEnglishEngine : public FakeEnglishEngine {
public:
    explicit ToneEnglishEngine(std::unique_ptr<ISoundSink> sink) : m_sink(std::move(sink)) {
        names = {"one"};
    }
    void Speak(const std::string& text) override {
        FakeEnglishEngine::Speak(text);
        m_sink->Play(Tone(kEnglishMs, kEnglishLevel), kExportRate, false);
    }
    // As the real engine: the same sound, heard out before it returns.
    void SpeakToEnd(const std::string& text) override {
        FakeEnglishEngine::Speak(text);
        m_sink->Play(Tone(kEnglishMs, kEnglishLevel), kExportRate, true);
    }

private:
    std::unique_ptr<ISoundSink> m_sink;
};

inline ExportVoices ToneVoices(std::chrono::milliseconds synthesis = {}) {
    return {
        [synthesis](std::unique_ptr<ISoundSink> sink) -> std::unique_ptr<IChineseVoice> {
            return std::make_unique<ToneChineseVoice>(std::move(sink), synthesis);
        },
        [](std::unique_ptr<ISoundSink> sink) -> std::unique_ptr<IEnglishEngine> {
            return std::make_unique<ToneEnglishEngine>(std::move(sink));
        },
    };
}

}  // namespace verbamatic::test
