// verbamatic-play: plays one word library with the show box and real speech, printing progress,
// and ends at the end of the list, when the show box is closed, or on Ctrl+C, kill or logout.

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "CmuTranscriber.h"
#include "AudioOutput.h"
#include "EspeakChineseVoice.h"
#include "FliteEnglishEngine.h"
#include "Options.h"
#include "SleepingClock.h"
#include "SpeakerForPlayback.h"
#include "LearnerRecord.h"
#include "ExampleBookSource.h"
#include "PlaybackEngine.h"
#include "RecordKnownWords.h"
#include "PlatformChoice.h"
#include "QtUiWaker.h"
#include "SoundLogSink.h"
#include "StoredSpeechSettings.h"
#include "TerminationSignals.h"
#include "WordShowBox.h"

using namespace verbamatic;

namespace {

class ConsolePage : public IPlaybackWindow {
public:
    explicit ConsolePage(CPlaybackEngine*& engine) : m_engine(engine) {}
    void OnPlaybackMessage(PlaybackMessage message, std::uint32_t count,
                           std::uint32_t position) override {
        if (message == WM_PLAY_LOADED) {
            m_loaded = true;
            if (count == 0) {
                std::printf("词库是空的.\n");
                std::fflush(stdout);
            }
        }
        if (message == WM_PLAY_ALL_SKIPPED) {
            std::printf("所有单词都已认识.\n");
            std::fflush(stdout);
        } else if (message == WM_PLAY_STOPPED) {
            m_engine->Stop();
            QApplication::quit();
        } else if (message == WM_PLAY_PROGRESS) {
            std::printf("正在播放: %u / %u\n", position, count);
            std::fflush(stdout);
        }
    }
    bool Loaded() const { return m_loaded; }

private:
    CPlaybackEngine*& m_engine;
    bool m_loaded = false;
};

}  // namespace

void PrintUsage(std::FILE* out, const char* program) {
    std::fprintf(out,
                 "用法: %s [--all] 词库文件\n"
                 "用保存的设置播放一个词库, 显示单词框, 不开主窗口.\n"
                 "  --all   也播放已认识的单词 (默认和训练时一样跳过它们)\n"
                 "  --help  显示这段说明\n",
                 program);
}

int main(int argc, char** argv) {
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        PrintUsage(stdout, argv[0]);
        return 0;
    }
    const bool all = argc == 3 && std::string_view(argv[1]) == "--all";
    if (argc != 2 + (all ? 1 : 0) || std::string_view(argv[argc - 1]).starts_with("-")) {
        PrintUsage(stderr, argv[0]);
        return 2;
    }
    const char* libraryFile = argv[argc - 1];
    PreferXWayland();
    QApplication application(argc, argv);
    // Before the sound system starts, so that Ctrl+C, kill and logout reach us.
    CTerminationSignals terminationSignals;
    COptions options;  // the trainer's stored settings
    options.LibraryPath = libraryFile;
    CRecordKnownWords known;
    std::string problem;
    if (!known.Load(libraryFile, options, all, CLearnerRecord::DefaultFile(), &problem)) {
        std::fprintf(stderr, "读不出哪些单词已经认识: %s. 这次播放全部单词.\n", problem.c_str());
    }
    const auto output = CAudioOutput::Create({});
    std::unique_ptr<ISoundSink> chinese = output->NewSink();
    std::unique_ptr<ISoundSink> english = output->NewSink();
    // For scripts that watch from outside: whose sound the one device carried.
    const char* soundLog = std::getenv("VERBAMATIC_SOUND_LOG");
    CSoundLogSink::LogBoth(chinese, english, soundLog != nullptr ? soundLog : "");
    CWordSpeaker speaker(std::make_unique<CEspeakChineseVoice>(std::move(chinese)),
                         std::make_unique<CFliteEnglishEngine>(std::move(english)));
    if (!speaker.IsSoundAvailable()) {
        std::fprintf(stderr, "没有可用的声音设备, 只显示单词.\n");
    }
    if (!ApplyStoredSpeechSettings(speaker, options)) {
        options.Read = 0;
    }
    speaker.SetAudioFormat(options.Quality);
    CWordParser parser;
    CWordShowBox showBox;
    showBox.SetStyle({options.BGColor, options.FrontColor, options.BorderColor, options.BorderWidth,
                      options.Font.Get(), options.ShowTranscription != 0});
    showBox.SetTopMost(options.ShowWordBoxTopMost != 0);
    showBox.show();
    CSpeakerForPlayback playbackSpeaker(speaker);
    CSleepingClock clock;
    CQtUiWaker waker;
    CExampleBook exampleBook(CExampleBook::InstalledFile(), CWordNet::SystemFolder());
    CExampleBookSource exampleSource(exampleBook);
    CPlaybackEngine* enginePointer = nullptr;
    CPlaybackEngine engine(parser, options, playbackSpeaker, showBox, clock, waker);
    enginePointer = &engine;
    waker.SetEngine(&engine);
    ConsolePage page(enginePointer);
    engine.SetNotifyWindow(&page);
    engine.SetWordFilter(known.Filter());
    engine.SetExampleSource(&exampleSource);
    const CCmuTranscriber transcriber;
    engine.SetTranscriber(&transcriber);
    // Closing the box or a signal ends the run; the word under way finishes first.
    QObject::connect(&showBox, &CWordShowBox::CloseRequested, &application, &QApplication::quit);
    QObject::connect(&terminationSignals, &CTerminationSignals::Received, &application,
                     &QApplication::quit);
    int result = 0;
    QTimer::singleShot(0, [&] {
        if (engine.Play()) {
            return;
        }
        if (page.Loaded()) {
            return;  // an empty library: its worker ended at once
        }
        std::fprintf(stderr, "无法打开词库: %s\n", libraryFile);
        result = 1;
        QApplication::quit();
    });
    application.exec();
    engine.Stop();
    // The worker's last message goes to the page: it must be delivered while the page lives.
    engine.Shutdown();
    return result;
}
