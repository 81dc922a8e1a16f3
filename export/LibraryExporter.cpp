#include "LibraryExporter.h"

#include <cerrno>
#include <cstdlib>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>

#include "AudioTimeline.h"
#include "CueList.h"
#include "EncodingQueue.h"
#include "EnglishScript.h"
#include "ExampleBookSource.h"
#include "EspeakChineseVoice.h"
#include "FliteEnglishEngine.h"
#include "GbkCodec.h"
#include "LookaheadEnglishEngine.h"
#include "PlaybackEngine.h"
#include "SoundFileWriter.h"
#include "SpeakerForPlayback.h"
#include "StoredSpeechSettings.h"
#include "SystemErrorText.h"
#include "TimelineClock.h"
#include "TimelineSink.h"
#include "WordParser.h"

namespace verbamatic {

namespace {

constexpr std::chrono::milliseconds kReportEvery{100};
constexpr std::int64_t kSamplesPerMs = kExportRate / 1000;

// The thread that runs the export stands in for the user-interface thread: it delivers the
// worker's hand-overs when woken, and looks at cancels and progress in between.
class CThreadWaker : public IUiWaker {
public:
    void Wake() override {
        std::lock_guard lock(m_mutex);
        m_woken = true;
        m_changed.notify_all();
    }
    void WaitAtMost(std::chrono::milliseconds timeout) {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, timeout, [&] { return m_woken; });
        m_woken = false;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_woken = false;
};

// What the playback shows and reports, turned into cues and progress. Runs on the export's
// thread while the worker waits, so the timeline's present is the item's start.
class CExportPage : public IPlaybackWindow, public IShowBox {
public:
    CExportPage(CAudioTimeline& timeline, CCueList& cues, ExportRange range)
        : m_timeline(timeline), m_cues(cues), m_range(range) {}
    void SetEngine(CPlaybackEngine* engine) { m_engine = engine; }

    void OnPlaybackMessage(PlaybackMessage message, std::uint32_t count,
                           std::uint32_t position) override {
        switch (message) {
            case WM_PLAY_LOADED:
                Loaded(count);
                break;
            case WM_PLAY_PROGRESS:
                Progress(position);
                break;
            case WM_PLAY_STOPPED:
                m_stopped = true;
                break;
            case WM_PLAY_ALL_SKIPPED:
                break;  // nothing recorded: the recording says so by its length
        }
    }
    void SetStyle(const ShowBoxStyle&) override {}
    void ShowWord(std::string word, std::string, std::string meaning) override {
        if (!m_rangeEnded) {
            m_cues.SetText(GbkToUtf8(word) + "  " + GbkToUtf8(meaning));
        }
    }
    void ShowMessage(std::string) override {}
    void ShowExample(std::string english, std::string chinese) override {
        // An example without a translation (WordNet's) is its English alone.
        std::string text = GbkToUtf8(english);
        if (!chinese.empty()) {
            text += "  " + GbkToUtf8(chinese);
        }
        if (!m_rangeEnded && !m_cues.BeginPart(m_timeline.Now() / kSamplesPerMs, std::move(text))) {
            m_cuesFailed = true;
            EndRange();
        }
    }

    bool IsLoaded() const { return m_loaded; }
    std::uint32_t Count() const { return m_count; }
    bool RangeOutside() const { return m_rangeOutside; }
    bool RangeEnded() const { return m_rangeEnded; }
    bool Stopped() const { return m_stopped; }
    bool CuesFailed() const { return m_cuesFailed; }
    ExportProgress Progress() const { return m_progress; }

private:
    void Loaded(std::uint32_t count) {
        m_loaded = true;
        m_count = count;
        if (count == 0) {
            return;
        }
        if (m_range.first > count) {
            m_rangeOutside = true;
            EndRange();
            return;
        }
        m_last = m_range.last == 0 || m_range.last > count ? count : m_range.last;
        m_progress.total = m_last - m_range.first + 1;
        if (m_range.first > 1) {
            m_engine->SeekTo(m_range.first);
        }
    }
    void Progress(std::uint32_t position) {
        if (m_rangeEnded) {
            return;
        }
        if (position > m_last || position < m_range.first) {
            EndRange();
            return;
        }
        const std::int64_t startMs = m_timeline.Now() / kSamplesPerMs;
        if (!m_cues.Begin(position, startMs)) {
            m_cuesFailed = true;
            EndRange();
        }
        m_progress.done = position - m_range.first;
        ++m_progress.recorded;
        m_progress.audioMs = startMs;
    }
    // The range is over where this item would start; what the worker still does is not kept.
    void EndRange() {
        m_timeline.Cut();
        m_rangeEnded = true;
    }

    CPlaybackEngine* m_engine = nullptr;
    CAudioTimeline& m_timeline;
    CCueList& m_cues;
    const ExportRange m_range;
    std::uint32_t m_last = 0;
    bool m_loaded = false;
    std::uint32_t m_count = 0;
    bool m_rangeOutside = false;
    bool m_rangeEnded = false;
    bool m_stopped = false;
    bool m_cuesFailed = false;
    ExportProgress m_progress;
};

void CopyReadingSettings(const COptions& from, COptions& to) {
    to.WordInterval = from.WordInterval.load();
    to.SpellPause = from.SpellPause.load();
    to.Spell = from.Spell.load();
    to.Kind = from.Kind.load();
    to.Meaning = from.Meaning.load();
    to.Read = from.Read.load();
    to.ReadExample = from.ReadExample.load();
    to.ActorEN = from.ActorEN.load();
    to.ActorCN = from.ActorCN.load();
    to.RateEN = from.RateEN.load();
    to.RateCN = from.RateCN.load();
    to.Quality = from.Quality.load();
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

}  // namespace

ExportVoices ExportVoices::Real() {
    return {
        [](std::unique_ptr<ISoundSink> sink) -> std::unique_ptr<IChineseVoice> {
            return std::make_unique<CEspeakChineseVoice>(std::move(sink));
        },
        [](std::unique_ptr<ISoundSink> sink) -> std::unique_ptr<IEnglishEngine> {
            return std::make_unique<CFliteEnglishEngine>(std::move(sink));
        },
    };
}

CLibraryExporter::CLibraryExporter(ExportVoices voices) : m_voices(std::move(voices)) {}

std::unique_ptr<IEnglishEngine> CLibraryExporter::MakeEnglishEngine(
    CAudioTimeline& timeline, const std::filesystem::path& library, ExportRange range,
    const IExampleSource* examples) const {
    if (!m_voices.english) {
        return nullptr;
    }
    auto output = std::make_unique<CTimelineSink>(timeline, CAudioTimeline::kEnglishVoice);
    if (!m_englishAhead) {
        return m_voices.english(std::move(output));
    }
    auto recorder = std::make_unique<CClipRecorder>();
    CClipRecorder& recorderRef = *recorder;
    std::unique_ptr<IEnglishEngine> engine = m_voices.english(std::move(recorder));
    if (!engine) {
        return nullptr;
    }
    auto script = std::make_shared<CEnglishScript>(library.string(), range.first, range.last,
                                                   m_filter);
    script->SetExamples(examples);
    return std::make_unique<CLookaheadEnglishEngine>(std::move(engine), recorderRef,
                                                     std::move(output),
                                                     [script] { return script->Next(); });
}

CLibraryExporter::Outcome CLibraryExporter::Run(const std::filesystem::path& library,
                                                const std::filesystem::path& output,
                                                const COptions& settings, ExportRange range,
                                                IExportObserver* observer) {
    m_error.clear();
    m_result = {};
    m_cuePath = CCueList::PathFor(output);
    const auto fail = [&](std::string text) {
        m_error = std::move(text);
        return Outcome::Failed;
    };

    const auto type = AudioFileTypeFor(output);
    if (!type) {
        return fail("不支持的音频格式: " + output.filename().string() +
                    " (可用的扩展名: " + KnownAudioExtensions() + ")");
    }
    if (range.first == 0 || (range.last != 0 && range.last < range.first)) {
        return fail("导出范围无效: 起始位置从 1 开始, 结束位置不能小于起始位置.");
    }
    if (SameFile(library, output) || SameFile(library, m_cuePath)) {
        return fail("输出文件不能是词库本身: " + output.string());
    }
    // Found now rather than by the rename at the end, after all the work.
    for (const std::filesystem::path& target : {output, m_cuePath}) {
        std::error_code error;
        if (std::filesystem::is_directory(target, error)) {
            return fail("无法写入 " + target.string() + ": " + SystemErrorText(EISDIR));
        }
    }

    // The export's own copy: the trainer may change its settings meanwhile, and the copy is
    // never saved.
    COptions options{std::filesystem::path{}};
    CopyReadingSettings(settings, options);
    options.LibraryPath = library.string();
    options.ShowWordBox = 1;  // the export's show box is the cue list

    CSoundFileWriter writer;
    if (!writer.Open(output, *type, library.stem().string())) {
        return fail(writer.Error());
    }
    CCueList cues;
    if (!cues.Open(m_cuePath)) {
        return fail(cues.Error());
    }
    // The program's sentences are read only when the step is ticked and no other source given;
    // before the speaker, whose English engine may read them ahead on its own thread.
    std::optional<CExampleBook> book;
    std::optional<CExampleBookSource> bookSource;
    if (m_examples == nullptr && options.ReadExample.load() != 0) {
        book.emplace(CExampleBook::InstalledFile(), CWordNet::SystemFolder());
        bookSource.emplace(*book);
    }
    const IExampleSource* examples = options.ReadExample.load() == 0 ? nullptr
                                     : m_examples != nullptr         ? m_examples
                                     : &*bookSource;
    CEncodingQueue queue(writer);
    CAudioTimeline timeline(queue);
    CWordSpeaker speaker(
        m_voices.chinese(std::make_unique<CTimelineSink>(timeline, CAudioTimeline::kChineseVoice)),
        MakeEnglishEngine(timeline, library, range, examples));
    const bool readEnglish = options.Read.load() != 0;
    if (!ApplyStoredSpeechSettings(speaker, options)) {
        options.Read = 0;
        if (readEnglish && observer != nullptr) {
            observer->OnNotice("没有英文朗读角色, 录音里没有英文单词.");
        }
    }
    if (!speaker.HasChineseVoice() && observer != nullptr) {
        observer->OnNotice("没有中文朗读角色, 录音里没有拼读和中文解释.");
    }

    CSpeakerForPlayback playbackSpeaker(speaker);
    CTimelineClock clock(timeline);
    CThreadWaker waker;
    CWordParser parser;
    CExportPage page(timeline, cues, range);
    // Declared after everything it uses: its destructor waits for the worker.
    CPlaybackEngine engine(parser, options, playbackSpeaker, page, clock, waker);
    page.SetEngine(&engine);
    engine.SetNotifyWindow(&page);
    engine.SetWordFilter(m_filter);
    engine.SetExampleSource(examples);

    // The English voices draw their noise from the C library's generator. Each recording starts
    // it afresh, so the same library and settings give the same samples every time, however the
    // work is spread over threads. Only now: setting the voices up may draw from it too (espeak-ng
    // connects to the sound server, whose client names a fresh runtime folder with rand()).
    std::srand(1);
    const auto started = std::chrono::steady_clock::now();
    engine.Play();
    if (!page.IsLoaded()) {
        return fail("无法打开词库: " + library.string());
    }
    if (page.Count() == 0) {
        engine.Shutdown();
        return fail("词库是空的.");
    }
    if (page.RangeOutside()) {
        engine.Stop();
        engine.Shutdown();
        return fail("起始位置 " + std::to_string(range.first) + " 超出词库: 词库只有 " +
                    std::to_string(page.Count()) + " 个单词.");
    }

    Outcome outcome = Outcome::Done;
    auto lastReport = started;
    while (!page.Stopped() && !page.RangeEnded()) {
        waker.WaitAtMost(kReportEvery);
        engine.DeliverPending();
        if (m_cancelled.load()) {
            outcome = Outcome::Cancelled;
            break;
        }
        if (queue.Failed()) {
            outcome = fail(writer.Error());
            break;
        }
        if (page.CuesFailed()) {
            outcome = fail(cues.Error());
            break;
        }
        const auto now = std::chrono::steady_clock::now();
        if (observer != nullptr && now - lastReport >= kReportEvery) {
            lastReport = now;
            ExportProgress progress = page.Progress();
            progress.elapsed = now - started;
            observer->OnProgress(progress);
        }
    }
    if (outcome != Outcome::Done) {
        queue.Abandon();  // the worker must not wait for an encoder that no longer writes
    }
    engine.Stop();
    engine.Shutdown();
    if (outcome != Outcome::Done) {
        return outcome;  // the writer and the cue list remove their files
    }

    timeline.Finish();
    if (!queue.Drain()) {
        return fail(writer.Error());
    }
    const std::int64_t endMs = timeline.End() / kSamplesPerMs;
    // Both files are written out before either takes its name, and the recording goes first:
    // a failure leaves the old recording and its cue list as a pair.
    if (!writer.Finish()) {
        return fail(writer.Error());
    }
    if (!cues.Finish(endMs)) {
        return fail(cues.Error());
    }
    if (!writer.Commit()) {
        return fail(writer.Error());
    }
    if (!cues.Commit()) {
        return fail(cues.Error());
    }
    m_result = page.Progress();
    m_result.done = m_result.total;
    m_result.audioMs = endMs;
    m_result.elapsed = std::chrono::steady_clock::now() - started;
    if (observer != nullptr) {
        observer->OnProgress(m_result);
    }
    return Outcome::Done;
}

}  // namespace verbamatic
