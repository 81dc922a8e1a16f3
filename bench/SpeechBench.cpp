// Synthesis time and real-time factor of both engines, and how long after a speak call the first
// audio reaches the sound device.
//
// Run with SDL_AUDIODRIVER=disk (the devices then write to files under /tmp) or on a machine with
// sound.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "AudioDevice.h"
#include "AudioOutput.h"
#include "EspeakChineseVoice.h"
#include "FliteEnglishEngine.h"

namespace {

using namespace verbamatic;
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Best of several runs: what the engine costs when nothing else gets in the way.
double BestMs(const std::function<void()>& work, int runs = 15) {
    double best = 1e12;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        best = std::min(best, Milliseconds(Clock::now() - start));
    }
    return best;
}

void Report(const char* engine, const char* what, double synthMs, double audioMs) {
    std::printf("%-28s %-26s synth %7.2f ms  audio %7.1f ms  real-time factor %.4f\n", engine, what,
                synthMs, audioMs, synthMs / audioMs);
}

// From the call that hands text over to the first bytes the device takes.
double FirstFrameMs(CAudioDevice& device,
                    const std::function<std::pair<std::vector<std::int16_t>, int>()>& synth) {
    double worst = 0;
    double sum = 0;
    constexpr int kRuns = 10;
    for (int i = 0; i < kRuns; ++i) {
        device.WaitUntilPlayed();
        const auto start = Clock::now();
        const auto [samples, rate] = synth();
        device.Play(samples, rate);
        device.WaitUntilPlayed();
        const double ms = Milliseconds(device.LastStartTime() - start);
        worst = std::max(worst, ms);
        sum += ms;
    }
    std::printf("    first frame to the device: mean %.1f ms, worst %.1f ms\n", sum / kRuns, worst);
    return sum / kRuns;
}

}  // namespace

int main() {
    const std::string meaning =
        "名词 放弃 抛弃 及物动词 使屈服 沉溺于 形容词 放任的 放纵";  // 20 characters
    const std::string word = "a b a n d o n";

    const auto output = CAudioOutput::Create("/tmp/verbamatic-bench.raw");
    CEspeakChineseVoice chinese(output->NewSink());
    chinese.SelectVoice("sit/cmn-Latn-pinyin");
    for (const auto& [what, text] :
         {std::pair{"spelled word 'abandon'", word}, std::pair{"20-character meaning", meaning}}) {
        std::vector<std::int16_t> samples;
        const double ms = BestMs([&] { samples = chinese.Synthesize(text); });
        Report("espeak-ng cmn-Latn-pinyin", what, ms,
               samples.size() * 1000.0 / CEspeakChineseVoice::kNativeRate);
    }
    if (auto device = CAudioDevice::Open("/tmp/verbamatic-bench-cn-device.raw",
                                         CAudioOutput::StreamFormat())) {
        FirstFrameMs(*device, [&] {
            return std::pair{chinese.Synthesize("a p p l e"), CEspeakChineseVoice::kNativeRate};
        });
    }

    CFliteEnglishEngine english(output->NewSink());
    // The English voice plays into the same one format, resampled.
    auto device =
        CAudioDevice::Open("/tmp/verbamatic-bench-en-device.raw", CAudioOutput::StreamFormat());
    for (std::int32_t voice = 1; voice <= english.VoiceCount(); ++voice) {
        english.SelectVoice(voice);
        const std::string name = "flite " + english.VoiceName(voice);
        for (const auto& [what, text] :
             {std::pair{"word 'abandon'", std::string("abandon")},
              std::pair{"20-character phrase", std::string("give up the old ship")}}) {
            CFliteEnglishEngine::Clip clip;
            const double ms = BestMs([&] { clip = english.Synthesize(text); });
            Report(name.c_str(), what, ms, clip.samples.size() * 1000.0 / clip.sampleRate);
        }
        if (device) {
            FirstFrameMs(*device, [&] {
                auto clip = english.Synthesize("abandon");
                return std::pair{clip.samples, clip.sampleRate};
            });
        }
    }
    return 0;
}
