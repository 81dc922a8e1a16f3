// verbamatic-play: plays one word library with the show box and real speech, printing progress,
// and ends at the end of the list (or when the show box is closed from the desktop).

#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "EspeakChineseVoice.h"
#include "FliteEnglishEngine.h"
#include "Options.h"
#include "PlaybackAdapters.h"
#include "PlaybackEngine.h"
#include "QtUiWaker.h"
#include "WordShowBox.h"

using namespace verbamatic;

namespace {

class ConsolePage : public IPlaybackWindow {
public:
    // Refers to main's own pointer variable, which must outlive the page and be set before the
    // first message arrives.
    explicit ConsolePage(CPlaybackEngine*& engine) : m_engine(engine) {}
    void OnPlaybackMessage(PlaybackMessage message, std::uint32_t count,
                           std::uint32_t position) override {
        if (message == WM_PLAY_STOPPED) {
            m_engine->Stop();
            QApplication::quit();
        } else {
            std::printf("正在播放: %u / %u\n", position, count);
            std::fflush(stdout);
        }
    }

private:
    CPlaybackEngine*& m_engine;
};

}  // namespace

int main(int argc, char** argv) {
    // Comes before the count is tested, because QApplication takes Qt's own options, such as
    // -platform, out of argc and argv.
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "用法: %s 词库文件\n", argv[0]);
        return 2;
    }
    COptions options;
    options.LibraryPath = argv[1];
    CWordSpeaker speaker(std::make_unique<CEspeakChineseVoice>(),
                         std::make_unique<CFliteEnglishEngine>());
    // Missing sound does not end the program: the words are still shown.
    if (!speaker.IsSoundAvailable()) {
        std::fprintf(stderr, "没有可用的声音设备, 只显示单词.\n");
    }
    speaker.SetAudioFormat(options.Quality);
    CWordParser parser;
    CWordShowBox showBox;
    showBox.SetStyle({options.BGColor, options.FrontColor, options.BorderColor, options.BorderWidth,
                      options.Font.Get()});
    showBox.SetTopMost(options.ShowWordBoxTopMost != 0);
    showBox.show();
    CSpeakerForPlayback playbackSpeaker(speaker);
    CSleepingClock clock;
    CQtUiWaker waker;
    CPlaybackEngine* enginePointer = nullptr;
    CPlaybackEngine engine(parser, options, playbackSpeaker, showBox, clock, waker);
    enginePointer = &engine;
    // The engine needs the waker at construction, so the waker learns of the engine only
    // afterwards. Until then its Deliver does nothing.
    waker.SetEngine(&engine);
    ConsolePage page(enginePointer);
    engine.SetNotifyWindow(&page);
    // Waits for the event loop to run: QApplication::exit has no effect before exec, so a failed
    // Play could not end the program with 1.
    QTimer::singleShot(0, [&] {
        if (!engine.Play()) {
            std::fprintf(stderr, "无法打开词库: %s\n", argv[1]);
            QApplication::exit(1);
        }
    });
    const int result = application.exec();
    // Needed when the loop ended without a stop message, for example because the box was closed.
    // It runs while the page and the waker still exist.
    engine.Stop();
    return result;
}
