// The real engines, played through SDL's disk driver: each device writes what it plays to the
// file named as the device, in exactly its format, at real-time pace.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "AudioOutput.h"
#include "EspeakChineseVoice.h"
#include "FliteEnglishEngine.h"
#include "TempDir.h"
#include "WordSpeaker.h"

namespace verbamatic {
namespace {

using test::ReadAll;
using test::TempDir;

constexpr int kLoud = 500;  // a 16-bit sample louder than this is speech, not silence

// Length in frames from the first loud frame to the last one.
template <typename Loud>
std::size_t SoundingFrames(std::size_t frames, Loud isLoud) {
    std::size_t first = 0;
    while (first < frames && !isLoud(first)) {
        ++first;
    }
    std::size_t last = frames;
    while (last > first && !isLoud(last - 1)) {
        --last;
    }
    return last - first;
}

std::size_t SoundingFrames(const std::vector<std::int16_t>& samples) {
    return SoundingFrames(samples.size(),
                          [&](std::size_t i) { return std::abs(samples[i]) > kLoud; });
}

class SpeechEngines : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string_view(std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER")
                                                            : "") != "disk") {
            GTEST_SKIP() << "needs SDL_AUDIODRIVER=disk";
        }
    }
    std::string Device(const char* name) const { return (dir.path() / name).string(); }
    TempDir dir;
};

TEST_F(SpeechEngines, ChineseVoicePlaysInExactlyTheRequestedFormat) {
    const std::string text = "你好";
    std::size_t nativeFrames = 0;
    {
        CEspeakChineseVoice reference(Device("reference.raw"));
        reference.SelectVoice("sit/cmn-Latn-pinyin");
        nativeFrames = SoundingFrames(reference.Synthesize(text));
    }
    ASSERT_GT(nativeFrames, 22050u / 4);
    const double seconds = nativeFrames / double(CEspeakChineseVoice::kNativeRate);

    struct Case {
        std::int32_t code;
        const char* file;
    };
    for (const Case& c : {Case{4, "8k8mono.raw"}, Case{39, "48k16stereo.raw"}}) {
        const WaveFormat format = *StreamFormatToWave(c.code);
        {
            CEspeakChineseVoice voice(Device(c.file));
            voice.SelectVoice("sit/cmn-Latn-pinyin");
            ASSERT_TRUE(voice.SetOutputFormat(format));
            voice.Speak(text);
        }
        const std::string bytes = ReadAll(Device(c.file));
        const std::size_t frames = bytes.size() / format.blockAlign;
        const auto* u8 = reinterpret_cast<const std::uint8_t*>(bytes.data());
        std::size_t sounding = 0;
        if (format.bitsPerSample == 8) {
            sounding =
                SoundingFrames(frames, [&](std::size_t i) { return std::abs(u8[i] - 128) > 2; });
        } else {
            std::vector<std::int16_t> pcm(bytes.size() / 2);
            std::memcpy(pcm.data(), bytes.data(), pcm.size() * 2);
            for (std::size_t i = 0; i < frames; ++i) {
                ASSERT_EQ(pcm[2 * i], pcm[2 * i + 1]) << "both channels carry the voice";
            }
            sounding =
                SoundingFrames(frames, [&](std::size_t i) { return std::abs(pcm[2 * i]) > kLoud; });
        }
        const double played = sounding / double(format.samplesPerSecond);
        EXPECT_NEAR(played, seconds, seconds * 0.25 + 0.02) << c.file;
    }
}

// Every step of the Chinese rate slows the speech evenly: durations fall from -10 to 10, and -10
// takes about three times as long as 0.
TEST_F(SpeechEngines, ChineseRateStepsSlowTheSpeechEvenly) {
    CEspeakChineseVoice voice(Device("rate.raw"));
    voice.SelectVoice("sit/cmn-Latn-pinyin");
    const std::string text = "名词 苹果；动词 计划，打算";
    std::vector<double> seconds;
    for (std::int32_t rate = -10; rate <= 10; ++rate) {
        voice.SetRate(rate);
        EXPECT_EQ(voice.GetRate(), rate);
        seconds.push_back(voice.Synthesize(text).size() /
                          double(CEspeakChineseVoice::kNativeRate));
    }
    for (std::size_t i = 1; i < seconds.size(); ++i) {
        EXPECT_LT(seconds[i], seconds[i - 1]) << "rate " << int(i) - 10;
        // No sudden jump between neighbours: one step is about 3^(1/10) = 1.12.
        EXPECT_LT(seconds[i - 1] / seconds[i], 1.25) << "rate " << int(i) - 10;
    }
    const double slowest = seconds.front() / seconds[10];
    EXPECT_GE(slowest, 2.5);
    EXPECT_LE(slowest, 3.5);
    const double fastest = seconds[10] / seconds.back();
    EXPECT_GE(fastest, 2.5);
    EXPECT_LE(fastest, 3.5);
}

// Espeak is one engine per process; two voices on it (the trainer's and an export's) each
// speak with their own rate and voice, whatever the other set last.
TEST_F(SpeechEngines, TwoChineseVoicesKeepTheirOwnSettings) {
    CEspeakChineseVoice slow(Device("slow.raw"));
    CEspeakChineseVoice fast(Device("fast.raw"));
    slow.SelectVoice("sit/cmn-Latn-pinyin");
    fast.SelectVoice("sit/cmn-Latn-pinyin");
    slow.SetRate(-10);
    fast.SetRate(10);
    const std::string text = "名词 苹果";
    // Espeak's lengths vary by a few samples between runs of the same text.
    const auto near = [](std::size_t a, std::size_t b) { return a * 50 > b * 49 && b * 50 > a * 49; };
    const std::size_t slowFirst = slow.Synthesize(text).size();
    const std::size_t fastAfter = fast.Synthesize(text).size();
    EXPECT_TRUE(near(slow.Synthesize(text).size(), slowFirst));
    EXPECT_TRUE(near(fast.Synthesize(text).size(), fastAfter));
    EXPECT_GT(slowFirst, fastAfter * 5);
    fast.SelectVoice("en");  // another language for one of them only
    EXPECT_TRUE(near(slow.Synthesize(text).size(), slowFirst));
}

TEST_F(SpeechEngines, EveryEnglishVoiceSpeaksPromptly) {
    CFliteEnglishEngine engine(Device("english.raw"));
    ASSERT_EQ(engine.VoiceCount(), 5);
    for (std::int32_t voice = 1; voice <= engine.VoiceCount(); ++voice) {
        ASSERT_TRUE(engine.SelectVoice(voice));
        const auto clip = engine.Synthesize("hello");
        ASSERT_GT(clip.samples.size(), static_cast<std::size_t>(clip.sampleRate / 5))
            << engine.VoiceName(voice);
        const auto firstLoud = std::find_if(clip.samples.begin(), clip.samples.end(),
                                            [](std::int16_t s) { return std::abs(s) > 300; });
        EXPECT_LE(firstLoud - clip.samples.begin(), clip.sampleRate / 100 + 1)
            << "leading silence trimmed for " << engine.VoiceName(voice);
        engine.Speak("hello");
    }
    EXPECT_FALSE(engine.SelectVoice(0));
    EXPECT_FALSE(engine.SelectVoice(6));
    engine.Speak("");  // start-up speaks an empty text
}

// In two halves, on two threads, the samples are the whole synthesis's, for every voice and a
// few texts in a row (the noise generator carries on from one to the next). For the statistical
// voices the first half draws no noise: the vocoder really waits for the second.
TEST_F(SpeechEngines, EnglishSynthesisInTwoHalvesGivesTheSameSamples) {
    CFliteEnglishEngine engine(Device("halves.raw"));
    const std::vector<std::string> texts = {"abandon", "ship", ""};
    for (std::int32_t voice = 1; voice <= engine.VoiceCount(); ++voice) {
        ASSERT_TRUE(engine.SelectVoice(voice));
        std::srand(7);
        std::vector<CFliteEnglishEngine::Clip> whole;
        for (const std::string& text : texts) {
            whole.push_back(engine.Synthesize(text));
        }
        std::srand(7);
        std::vector<CFliteEnglishEngine::Waveform> waveforms;
        for (const std::string& text : texts) {
            waveforms.push_back(engine.Analyse(text));
        }
        const bool statistical = voice <= 3;  // slt, rms, awb
        if (statistical) {
            const int firstDraw = std::rand();
            std::srand(7);
            ASSERT_EQ(firstDraw, std::rand()) << engine.VoiceName(voice);
            std::srand(7);
        }
        std::vector<CFliteEnglishEngine::Clip> halves;
        std::thread([&] {
            for (const auto& waveform : waveforms) {
                halves.push_back(waveform());
            }
        }).join();
        ASSERT_EQ(halves.size(), whole.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(halves[i].sampleRate, whole[i].sampleRate) << engine.VoiceName(voice);
            EXPECT_TRUE(halves[i].samples == whole[i].samples)
                << engine.VoiceName(voice) << ", '" << texts[i] << "'";
        }
    }
}

TEST_F(SpeechEngines, FasterEnglishSpeedGivesAShorterClip) {
    CFliteEnglishEngine engine(Device("speed.raw"));
    engine.SetSpeed(100);
    const auto normal = engine.Synthesize("abandon the ship").samples.size();
    engine.SetSpeed(200);
    const auto fast = engine.Synthesize("abandon the ship").samples.size();
    EXPECT_LT(fast * 10, normal * 6);
    EXPECT_THROW(engine.SetSpeed(CFliteEnglishEngine::kMaxSpeed + 1), EngineError);
    EXPECT_EQ(engine.Speed(), 200);
}

TEST_F(SpeechEngines, WithoutADeviceEverythingRunsSilently) {
    const std::string nowhere = (dir.path() / "no-such-folder" / "out.raw").string();
    CWordSpeaker speaker(std::make_unique<CEspeakChineseVoice>(nowhere),
                         std::make_unique<CFliteEnglishEngine>(nowhere));
    EXPECT_FALSE(speaker.IsSoundAvailable());
    EXPECT_TRUE(speaker.HasChineseVoice());
    speaker.SpeakChinese("\xC4\xE3\xBA\xC3");  // 你好 in GBK
    EXPECT_TRUE(speaker.SpellWord("apple"));
    speaker.SpeakEnglish("apple");
    EXPECT_FALSE(speaker.SetAudioFormat(4));
}

TEST_F(SpeechEngines, SpeakerOverRealEnginesChoosesPinyinVoice) {
    CWordSpeaker speaker(std::make_unique<CEspeakChineseVoice>(Device("cn.raw")),
                         std::make_unique<CFliteEnglishEngine>(Device("en.raw")));
    EXPECT_TRUE(speaker.IsSoundAvailable());
    auto names = speaker.GetEnglishVoiceNames();
    EXPECT_EQ(names.GetCount(), 5);
    // The fallback voice 1 is a 16 kHz recorded voice, the 8 kHz one comes last.
    EXPECT_EQ(std::string_view(names.GetFirst()).substr(0, 4), "slt ");
    const char* last = names.GetFirst();
    for (const char* name = last; name != nullptr; name = names.GetNext()) {
        last = name;
    }
    EXPECT_EQ(std::string_view(last), "kal (US male, 8 kHz)");
    EXPECT_FALSE(speaker.SelectEnglishVoice(17));
    EXPECT_TRUE(speaker.SelectEnglishVoice(5));
    EXPECT_EQ(speaker.GetEnglishSpeedRange(), (RateRange{50, 250, 100}));
}

// A quiet output lets its device go, and takes one again for the next clip.
TEST_F(SpeechEngines, IdleOutputClosesItsDeviceAndReopensForTheNextClip) {
    CAudioOutput output(Device("idle.raw"), WaveFormat::Pcm(16000, 16, 1),
                        std::chrono::milliseconds(30));
    EXPECT_TRUE(output.IsOpen());
    for (int i = 0; i < 300 && output.IsOpen(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(output.IsOpen());
    EXPECT_TRUE(output.IsAvailable());
    std::vector<std::int16_t> tone(1600);
    for (std::size_t i = 0; i < tone.size(); ++i) {
        tone[i] = static_cast<std::int16_t>(i % 40 < 20 ? 8000 : -8000);
    }
    output.Play(tone, 16000, true);
    EXPECT_TRUE(output.IsOpen());
    EXPECT_TRUE(output.SetFormat(WaveFormat::Pcm(8000, 8, 1)));
    EXPECT_EQ(output.Format(), WaveFormat::Pcm(8000, 8, 1));
}

// The playback thread speaks while the user interface changes the output format: every
// utterance ends, nothing crashes, and the last format is the one in place.
TEST_F(SpeechEngines, FormatChangesWhileSpeaking) {
    CEspeakChineseVoice voice(Device("busy.raw"));
    voice.SelectVoice("sit/cmn-Latn-pinyin");
    voice.SetRate(10);
    std::thread speaker([&] {
        for (int i = 0; i < 4; ++i) {
            voice.Speak("好");
        }
    });
    for (std::int32_t code : {4, 39, 22, 5, 18, 4}) {
        EXPECT_TRUE(voice.SetOutputFormat(*StreamFormatToWave(code)));
    }
    speaker.join();
    voice.Speak("好");
    EXPECT_TRUE(voice.HasSound());
}

}  // namespace
}  // namespace verbamatic
