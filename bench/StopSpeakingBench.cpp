// How soon speech falls silent when it is cut short: the Chinese voice reads 300 characters (about
// a minute of sound) on one thread, and after a second another thread stops it. Reports the time
// from StopSpeaking to the reading call's return, its sound dropped; what the device already holds
// is one buffer, 10 ms at most.
//
//   SDL_AUDIODRIVER=disk stop_speaking_bench

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "AudioOutput.h"
#include "EspeakChineseVoice.h"
#include "FliteEnglishEngine.h"
#include "GbkCodec.h"
#include "WordSpeaker.h"

using namespace verbamatic;
using Clock = std::chrono::steady_clock;

int main() {
    const auto output = CAudioOutput::Create({});
    CWordSpeaker speaker(std::make_unique<CEspeakChineseVoice>(output->NewSink()),
                         std::make_unique<CFliteEnglishEngine>(output->NewSink()));
    speaker.SelectEnglishVoice(1);
    if (!speaker.IsSoundAvailable()) {
        std::fprintf(stderr, "no sound device (try SDL_AUDIODRIVER=disk)\n");
        return 1;
    }
    std::string text;
    for (int i = 0; i < 30; ++i) {
        text += *Utf8ToGbk("一二三四五六七八九十");
    }
    std::vector<double> cuts;
    for (int i = 0; i < 5; ++i) {
        speaker.ResumeSpeaking();
        Clock::time_point returned;
        std::thread spelling([&] {
            speaker.SpeakChinese(text);
            returned = Clock::now();
        });
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const auto stop = Clock::now();
        speaker.StopSpeaking();
        spelling.join();
        cuts.push_back(std::chrono::duration<double, std::milli>(returned - stop).count());
    }
    std::sort(cuts.begin(), cuts.end());
    std::printf("300 characters of Chinese cut short a second in: the voice let go %.2f ms after "
                "StopSpeaking (median of 5; worst %.2f ms)\n",
                cuts[cuts.size() / 2], cuts.back());
    return 0;
}
