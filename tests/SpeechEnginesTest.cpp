// The real engines, played through SDL's disk driver: each device writes what it plays to the
// file named as the device, in exactly its format, at real-time pace. The program's one output
// carries both voices in one format.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>

#include "AudioOutput.h"
#include "EspeakChineseVoice.h"
#include "FliteEnglishEngine.h"
#include "SoundLogSink.h"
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
    // A voice's way into an output of its own on the device `name`.
    std::unique_ptr<ISoundSink> Sink(const char* name) const {
        return CAudioOutput::Create(Device(name))->NewSink();
    }
    TempDir dir;
};

// 16-bit mono samples of a file the output's device wrote.
std::vector<std::int16_t> ReadSamples(const std::string& file) {
    const std::string bytes = ReadAll(file);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// Lets a minute pass at once. Each wait registers what it waits on before it looks at the time,
// so an Advance either is seen by that look or wakes the wait.
class FakeOutputClock : public IOutputClock {
public:
    TimePoint Now() override {
        std::lock_guard lock(m_mutex);
        return m_now;
    }
    void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                   TimePoint deadline) override {
        {
            std::lock_guard own(m_mutex);
            m_waiters.insert({lock.mutex(), &changed});
            if (m_now >= deadline) {
                return;
            }
        }
        changed.wait(lock);
    }
    void Advance(std::chrono::milliseconds by) {
        std::set<std::pair<std::mutex*, std::condition_variable*>> waiters;
        {
            std::lock_guard own(m_mutex);
            m_now += by;
            waiters = m_waiters;
        }
        for (const auto& [mutex, changed] : waiters) {
            std::lock_guard lock(*mutex);
            changed->notify_all();
        }
    }

private:
    std::mutex m_mutex;
    TimePoint m_now{};
    std::set<std::pair<std::mutex*, std::condition_variable*>> m_waiters;
};

// Waits (a short sleep at a time, for at most three seconds) until `done` holds.
template <typename Done>
bool Eventually(Done done) {
    for (int i = 0; i < 300 && !done(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

std::vector<std::int16_t> SquareWave(std::size_t frames, std::int16_t amplitude, int period) {
    std::vector<std::int16_t> wave(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        wave[i] = static_cast<std::int16_t>(i % static_cast<std::size_t>(period) <
                                                    static_cast<std::size_t>(period / 2)
                                                ? amplitude
                                                : -amplitude);
    }
    return wave;
}

// The device stays in its one format, opened once; the Chinese voice's clips pass through the
// format the reading page chose and keep their length.
TEST_F(SpeechEngines, ChineseVoiceSoundsAsInTheRequestedFormat) {
    const std::string text = "你好";
    std::size_t nativeFrames = 0;
    {
        CEspeakChineseVoice reference(Sink("reference.raw"));
        reference.SelectVoice("sit/cmn-Latn-pinyin");
        nativeFrames = SoundingFrames(reference.Synthesize(text));
    }
    ASSERT_GT(nativeFrames, 22050u / 4);
    const double seconds = nativeFrames / double(CEspeakChineseVoice::kNativeRate);
    struct Case {
        std::int32_t code;
        const char* file;
    };
    for (const Case& c : {Case{-1, "native.raw"}, Case{6, "8k16mono.raw"},
                          Case{39, "48k16stereo.raw"}, Case{4, "8k8mono.raw"}}) {
        {
            auto output = CAudioOutput::Create(Device(c.file));
            CEspeakChineseVoice voice(output->NewSink());
            voice.SelectVoice("sit/cmn-Latn-pinyin");
            if (c.code >= 0) {
                ASSERT_TRUE(voice.SetOutputFormat(*StreamFormatToWave(c.code)));
            }
            voice.Speak(text);
            EXPECT_EQ(output->Opens(), 1);
        }
        const std::vector<std::int16_t> pcm = ReadSamples(Device(c.file));
        const double played =
            SoundingFrames(pcm) / double(CAudioOutput::StreamFormat().samplesPerSecond);
        EXPECT_NEAR(played, seconds, seconds * 0.25 + 0.02) << c.file;
    }
}

// Every step of the Chinese rate slows the speech evenly: durations fall from -10 to 10, and -10
// takes about three times as long as 0.
TEST_F(SpeechEngines, ChineseRateStepsSlowTheSpeechEvenly) {
    CEspeakChineseVoice voice(Sink("rate.raw"));
    voice.SelectVoice("sit/cmn-Latn-pinyin");
    const std::string text = "名词 苹果；动词 计划，打算";
    std::vector<double> seconds;
    for (std::int32_t rate = -10; rate <= 10; ++rate) {
        voice.SetRate(rate);
        EXPECT_EQ(voice.GetRate(), rate);
        seconds.push_back(voice.Synthesize(text).size() / double(CEspeakChineseVoice::kNativeRate));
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
    CEspeakChineseVoice slow(Sink("slow.raw"));
    CEspeakChineseVoice fast(Sink("fast.raw"));
    slow.SelectVoice("sit/cmn-Latn-pinyin");
    fast.SelectVoice("sit/cmn-Latn-pinyin");
    slow.SetRate(-10);
    fast.SetRate(10);
    const std::string text = "名词 苹果";
    // Espeak's lengths vary by a few samples between runs of the same text.
    const auto near = [](std::size_t a, std::size_t b) {
        return a * 50 > b * 49 && b * 50 > a * 49;
    };
    const std::size_t slowFirst = slow.Synthesize(text).size();
    const std::size_t fastAfter = fast.Synthesize(text).size();
    EXPECT_TRUE(near(slow.Synthesize(text).size(), slowFirst));
    EXPECT_TRUE(near(fast.Synthesize(text).size(), fastAfter));
    EXPECT_GT(slowFirst, fastAfter * 5);
    fast.SelectVoice("en");  // another language for one of them only
    EXPECT_TRUE(near(slow.Synthesize(text).size(), slowFirst));
}

TEST_F(SpeechEngines, EveryEnglishVoiceSpeaksPromptly) {
    CFliteEnglishEngine engine(Sink("english.raw"));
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
    CFliteEnglishEngine engine(Sink("halves.raw"));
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
    CFliteEnglishEngine engine(Sink("speed.raw"));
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
    const auto output = CAudioOutput::Create(nowhere);
    CWordSpeaker speaker(std::make_unique<CEspeakChineseVoice>(output->NewSink()),
                         std::make_unique<CFliteEnglishEngine>(output->NewSink()));
    EXPECT_FALSE(speaker.IsSoundAvailable());
    EXPECT_TRUE(speaker.HasChineseVoice());
    speaker.SpeakChinese("\xC4\xE3\xBA\xC3");  // 你好 in GBK
    EXPECT_TRUE(speaker.SpellWord("apple"));
    speaker.SpeakEnglish("apple");
    EXPECT_FALSE(speaker.SetAudioFormat(4));
    EXPECT_EQ(output->Opens(), 0);
}

TEST_F(SpeechEngines, SpeakerOverRealEnginesChoosesPinyinVoice) {
    const auto output = CAudioOutput::Create(Device("sound.raw"));
    CWordSpeaker speaker(std::make_unique<CEspeakChineseVoice>(output->NewSink()),
                         std::make_unique<CFliteEnglishEngine>(output->NewSink()));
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

// A quiet minute lets the device go, and the next clip takes one again; a clip within the minute
// keeps it. The clock is the test's, so the minute passes at once.
TEST_F(SpeechEngines, OutputClosesAfterAQuietMinuteAndReopensForTheNextClip) {
    const auto clock = std::make_shared<FakeOutputClock>();
    const auto output = CAudioOutput::Create(Device("idle.raw"), std::chrono::minutes(1), clock);
    const auto sink = output->NewSink();
    EXPECT_TRUE(output->IsOpen());
    const auto tone = SquareWave(1600, 8000, 40);
    sink->Play(tone, 16000, true);
    clock->Advance(std::chrono::seconds(50));
    sink->Play(tone, 16000, true);  // the quiet minute starts again
    clock->Advance(std::chrono::seconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(output->IsOpen());
    clock->Advance(std::chrono::seconds(11));
    EXPECT_TRUE(Eventually([&] { return !output->IsOpen(); }));
    EXPECT_TRUE(output->IsAvailable());
    EXPECT_EQ(output->Opens(), 1);
    sink->Play(tone, 16000, true);
    EXPECT_TRUE(output->IsOpen());
    EXPECT_EQ(output->Opens(), 2);
}

// The conversion to the output's format keeps a clip's length, whatever format it comes from,
// and cuts nothing off its end.
TEST_F(SpeechEngines, ConversionToTheOutputFormatKeepsTheLength) {
    const WaveFormat target = CAudioOutput::StreamFormat();
    struct Case {
        WaveFormat source;
        double seconds;
    };
    for (const Case& c :
         {Case{WaveFormat::Pcm(16000, 16, 1), 0.7}, Case{WaveFormat::Pcm(22050, 16, 1), 0.5},
          Case{WaveFormat::Pcm(8000, 8, 1), 1.3}, Case{WaveFormat::Pcm(48000, 16, 2), 0.25},
          Case{WaveFormat::Pcm(11025, 8, 2), 2.0}}) {
        const int rate = c.source.samplesPerSecond;
        const auto frames = static_cast<std::size_t>(c.seconds * rate);
        // A tone to the last frame: a resampler that drops the tail shortens it.
        const std::vector<std::int16_t> tone = SquareWave(frames, 8000, rate / 200);
        const std::vector<std::uint8_t> own = CAudioDevice::Convert(tone, rate, c.source);
        ASSERT_EQ(own.size(), frames * c.source.blockAlign);
        const std::vector<std::uint8_t> out = CAudioDevice::Convert(own, c.source, target);
        const std::size_t expected = (frames * 22050 + rate / 2) / rate;
        ASSERT_EQ(out.size(), expected * 2) << rate;
        std::vector<std::int16_t> pcm(out.size() / 2);
        std::memcpy(pcm.data(), out.data(), out.size());
        const double sounding = SoundingFrames(pcm) / 22050.0;
        EXPECT_NEAR(sounding, c.seconds, 0.005) << rate << " Hz, " << c.source.bitsPerSample
                                                << " bits, " << c.source.channels << " channels";
    }
    EXPECT_TRUE(CAudioDevice::Convert(std::vector<std::int16_t>{}, 16000, target).empty());
}

// Both voices, turn by turn, go through one device opened once: the device's file holds all
// the loud sound of both, converted to its one rate without losing length.
TEST_F(SpeechEngines, BothVoicesShareOneDeviceOpenedOnce) {
    const auto output = CAudioOutput::Create(Device("session.raw"));
    CEspeakChineseVoice chinese(output->NewSink());
    CFliteEnglishEngine english(output->NewSink());
    chinese.SelectVoice("sit/cmn-Latn-pinyin");
    chinese.SetRate(5);
    const auto loudSeconds = [](const std::vector<std::int16_t>& samples, int rate) {
        return std::count_if(samples.begin(), samples.end(),
                             [](std::int16_t s) { return std::abs(s) > kLoud; }) /
               double(rate);
    };
    const double chineseSeconds =
        loudSeconds(chinese.Synthesize("好"), CEspeakChineseVoice::kNativeRate);
    const auto englishClip = english.Synthesize("cat");
    const double englishSeconds = loudSeconds(englishClip.samples, englishClip.sampleRate);
    ASSERT_GT(chineseSeconds, 0.05);
    ASSERT_GT(englishSeconds, 0.05);
    for (int i = 0; i < 3; ++i) {
        english.SpeakToEnd("cat");
        chinese.Speak("好");
    }
    EXPECT_EQ(output->Opens(), 1);
    const double heard = loudSeconds(ReadSamples(Device("session.raw")),
                                     CAudioOutput::StreamFormat().samplesPerSecond);
    const double said = 3 * (chineseSeconds + englishSeconds);
    EXPECT_NEAR(heard, said, said * 0.15)
        << "Chinese " << chineseSeconds << " s, English " << englishSeconds << " s each time";
}

// Stopping one voice drops only its queued sound: the other's clip plays out in full.
TEST_F(SpeechEngines, StoppingOneVoiceLeavesTheOtherPlaying) {
    const auto output = CAudioOutput::Create(Device("two.raw"));
    const auto stopped = output->NewSink();
    const auto going = output->NewSink();
    const int rate = CAudioOutput::StreamFormat().samplesPerSecond;  // no resampling: exact levels
    stopped->Play(SquareWave(rate * 3, 3000, 50), rate, false);
    const auto start = std::chrono::steady_clock::now();
    std::thread other([&] { going->Play(SquareWave(rate, 8000, 50), rate, true); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    stopped->Interrupt();
    other.join();
    const double waited =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(waited, 0.9) << "the other voice's wait ended early";
    going->Play(SquareWave(rate / 10, 8000, 50), rate, true);  // the device is still there
    stopped->Play(SquareWave(rate, 3000, 50), rate, true);     // dropped until Resume
    EXPECT_EQ(output->Opens(), 1);

    const std::vector<std::int16_t> pcm = ReadSamples(Device("two.raw"));
    std::size_t alone = 0;      // only the stopped voice
    std::size_t other8000 = 0;  // only the one going on
    for (const std::int16_t s : pcm) {
        alone += std::abs(s) == 3000;
        other8000 += std::abs(s) == 8000;
    }
    EXPECT_LT(alone, static_cast<std::size_t>(rate) / 4) << "the stopped voice went on";
    EXPECT_GE(other8000, static_cast<std::size_t>(rate) * 8 / 10);  // about 0.8 s + 0.1 s
}

// The playback thread speaks while the user interface changes the output format: every
// utterance ends, nothing crashes, and the last format is the one in place.
TEST_F(SpeechEngines, FormatChangesWhileSpeaking) {
    CEspeakChineseVoice voice(Sink("busy.raw"));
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

// The log says whose sound each clip was: one line per clip, with its seconds of loud sound, and
// the clip still goes on to the device.
TEST_F(SpeechEngines, SoundLogNotesEachVoicesClips) {
    const auto output = CAudioOutput::Create(Device("logged.raw"));
    const std::string file = Device("sound.log");
    {
        const auto log = CSoundLogSink::OpenLog(file);
        ASSERT_TRUE(log);
        CSoundLogSink chinese(output->NewSink(), "chinese", log);
        CSoundLogSink english(output->NewSink(), "english", log);
        chinese.Play(SquareWave(11025, 8000, 50), 22050, true);  // half a second, all loud
        english.Play(SquareWave(4000, 500, 40), 16000, true);    // quiet: none of it counts
        english.Play(SquareWave(4000, 3000, 40), 16000, true);
        EXPECT_TRUE(english.IsAvailable());
    }
    EXPECT_EQ(ReadAll(file), "chinese 0.500\nenglish 0.000\nenglish 0.250\n");
    EXPECT_EQ(output->Opens(), 1);
    EXPECT_FALSE(CSoundLogSink::OpenLog(Device("no-such-folder/sound.log")));
}

}  // namespace
}  // namespace verbamatic
