// Recording a library: the timeline in virtual time, the exported schedule against the played
// one, real recordings in every format, and what is left behind when an export does not finish.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "AudioTimeline.h"
#include "CueList.h"
#include "FileSizeLimit.h"
#include "GbkCodec.h"
#include "LibraryExporter.h"
#include "LookaheadEnglishEngine.h"
#include "PlaybackEngine.h"
#include "PlaybackFakes.h"
#include "TempDir.h"
#include "ToneVoices.h"
#include "WordSpeaker.h"

namespace verbamatic {
namespace {

using test::ReadAll;
using test::TempDir;

constexpr std::int64_t kPerMs = kExportRate / 1000;

class BlockCapture : public IAudioBlockSink {
public:
    void Write(std::vector<std::int16_t> block) override {
        blockSizes.push_back(block.size());
        samples.insert(samples.end(), block.begin(), block.end());
    }
    std::vector<std::int16_t> samples;
    std::vector<std::size_t> blockSizes;
};

using test::kChineseLevel;
using test::kChineseMs;
using test::kEnglishLevel;
using test::kEnglishMs;
using test::Tone;
using test::ToneVoices;

// A run of equal non-zero samples: what a fake voice said, where.
struct Segment {
    std::int64_t startMs;
    std::int64_t lengthMs;
    std::int16_t level;
    friend bool operator==(const Segment&, const Segment&) = default;
};

std::ostream& operator<<(std::ostream& out, const Segment& s) {
    return out << "{" << s.startMs << " ms, " << s.lengthMs << " ms, level " << s.level << "}";
}

std::vector<Segment> Segments(const std::vector<std::int16_t>& samples) {
    std::vector<Segment> found;
    for (std::size_t i = 0; i < samples.size();) {
        if (samples[i] == 0) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < samples.size() && samples[end] == samples[i]) {
            ++end;
        }
        found.push_back({static_cast<std::int64_t>(i) / kPerMs,
                         static_cast<std::int64_t>(end - i) / kPerMs, samples[i]});
        i = end;
    }
    return found;
}

// A voice that speaks into the timeline without a device: the clip blocks, the English one
// returns at once and may sound on while time passes, a later clip of the same voice queues.
TEST(AudioTimeline, PlacesClipsAsDevicesWouldPlayThem) {
    BlockCapture capture;
    CAudioTimeline timeline(capture);
    timeline.Place(CAudioTimeline::kChineseVoice, Tone(300, 100), kExportRate, true);
    timeline.Advance(std::chrono::milliseconds(200));
    timeline.Place(CAudioTimeline::kEnglishVoice, Tone(500, 1000), kExportRate, false);
    EXPECT_EQ(timeline.Now(), 500 * kPerMs);  // English does not hold time up
    timeline.Advance(std::chrono::milliseconds(100));
    // The same voice again before its clip ended: it follows it.
    timeline.Place(CAudioTimeline::kEnglishVoice, Tone(100, 2000), kExportRate, false);
    // Chinese while English still sounds: the two mix.
    timeline.Place(CAudioTimeline::kChineseVoice, Tone(200, 100), kExportRate, true);
    EXPECT_EQ(timeline.Now(), 800 * kPerMs);
    timeline.Finish();
    EXPECT_EQ(Segments(capture.samples), (std::vector<Segment>{
                                             {0, 300, 100},
                                             {500, 100, 1000},
                                             {600, 200, 1100},
                                             {800, 200, 1000},
                                             {1000, 100, 2000},
                                         }));
    EXPECT_EQ(capture.samples.size(), static_cast<std::size_t>(1100 * kPerMs));
}

TEST(AudioTimeline, MixesLoudClipsWithoutWrappingAround) {
    BlockCapture capture;
    CAudioTimeline timeline(capture);
    timeline.Place(CAudioTimeline::kEnglishVoice, Tone(10, 30000), kExportRate, false);
    timeline.Place(CAudioTimeline::kChineseVoice, Tone(10, 30000), kExportRate, true);
    timeline.Place(CAudioTimeline::kEnglishVoice, Tone(10, -30000), kExportRate, false);
    timeline.Place(CAudioTimeline::kChineseVoice, Tone(10, -30000), kExportRate, true);
    timeline.Finish();
    ASSERT_EQ(capture.samples.size(), static_cast<std::size_t>(20 * kPerMs));
    EXPECT_EQ(capture.samples.front(), 32767);
    EXPECT_EQ(capture.samples.back(), -32768);
}

// Long silences go out in one-second blocks as time passes, never held back whole.
TEST(AudioTimeline, SendsFinishedAudioInBlocksAsTimePasses) {
    BlockCapture capture;
    CAudioTimeline timeline(capture);
    timeline.Advance(std::chrono::hours(1));
    EXPECT_EQ(capture.samples.size(), static_cast<std::size_t>(3600 * kExportRate));
    EXPECT_TRUE(std::all_of(capture.blockSizes.begin(), capture.blockSizes.end(),
                            [](std::size_t size) { return size == kExportRate; }));
    // A clip that outlasts the cut sounds to its end; nothing after the cut is kept.
    timeline.Advance(std::chrono::milliseconds(1500));
    timeline.Place(CAudioTimeline::kEnglishVoice, Tone(700, 5), kExportRate, false);
    timeline.Cut();
    timeline.Advance(std::chrono::seconds(10));
    timeline.Place(CAudioTimeline::kChineseVoice, Tone(700, 7), kExportRate, true);
    timeline.Finish();
    EXPECT_EQ(capture.samples.size(), static_cast<std::size_t>((3600 * 1000 + 2200) * kPerMs));
    EXPECT_EQ(Segments(capture.samples), (std::vector<Segment>{{3601500, 700, 5}}));
}

TEST(CueList, TimestampsAndTexts) {
    EXPECT_EQ(CCueList::Timestamp(0), "00:00:00.000");
    EXPECT_EQ(CCueList::Timestamp(3723004), "01:02:03.004");
    EXPECT_EQ(CCueList::Timestamp(360000000), "100:00:00.000");
    EXPECT_EQ(CCueList::CueText("a<b>&c\r\n\nd --> e"), "a&lt;b&gt;&amp;c   d --&gt; e");
    EXPECT_EQ(CCueList::PathFor("/x/words.lib.mp3"), "/x/words.lib.vtt");
}

// --- The exported schedule against the played one -------------------------------------------

// The trainer's playback with a clock that only counts: the same durations, spoken as the
// trainer speaks them (spelling and meaning wait, English does not).
class CountingClock : public IPlaybackClock {
public:
    void Sleep(std::chrono::milliseconds duration) override { nowMs += duration.count(); }
    std::int64_t nowMs = 0;
};

class TimedSpeaker : public IPlaybackSpeaker {
public:
    explicit TimedSpeaker(CountingClock& clock) : m_clock(clock) {}
    bool SelectEnglishVoice(std::int32_t) override { return true; }
    bool SpellWord(std::string_view word) override {
        if (!CWordSpeaker::SpellingOf(word)) {
            return false;
        }
        Say(kChineseMs, kChineseLevel, true);
        return true;
    }
    void SpeakEnglish(std::string_view) override { Say(kEnglishMs, kEnglishLevel, false); }
    void ReadMeaning(std::string_view, bool) override { Say(kChineseMs, kChineseLevel, true); }

    std::vector<Segment> said;
    std::int64_t endMs = 0;  // when the last sound ends

private:
    void Say(std::int64_t ms, std::int16_t level, bool wait) {
        said.push_back({m_clock.nowMs, ms, level});
        endMs = std::max(endMs, m_clock.nowMs + ms);
        if (wait) {
            m_clock.nowMs += ms;
        }
    }
    CountingClock& m_clock;
};

using Starts = std::vector<std::pair<std::uint32_t, std::int64_t>>;  // item, start

class StartsPage : public IPlaybackWindow {
public:
    StartsPage(CountingClock& clock, test::EventLog& log) : m_clock(clock), m_log(log) {}
    void OnPlaybackMessage(PlaybackMessage message, std::uint32_t,
                           std::uint32_t position) override {
        if (message == WM_PLAY_PROGRESS) {
            starts.push_back({position, m_clock.nowMs});
        } else if (message == WM_PLAY_STOPPED) {
            m_log.Add("stopped");
        }
    }
    Starts starts;

private:
    CountingClock& m_clock;
    test::EventLog& m_log;
};

struct Schedule {
    std::vector<Segment> said;
    Starts starts;
    std::int64_t endMs = 0;
};

Schedule PlayWithCountingClock(const std::filesystem::path& library, COptions& options) {
    test::EventLog log;
    test::UiThread ui;
    CPlaybackEngine* enginePointer = nullptr;
    test::FakeWaker waker(ui, enginePointer);
    test::FakeShowBox box(log);
    CountingClock clock;
    TimedSpeaker speaker(clock);
    StartsPage page(clock, log);
    CWordParser parser;
    options.LibraryPath = library.string();
    CPlaybackEngine engine(parser, options, speaker, box, clock, waker);
    enginePointer = &engine;
    ui.Invoke([&] {
        engine.SetNotifyWindow(&page);
        engine.Play();
    });
    log.WaitFor("stopped");
    ui.Invoke([&] { engine.Shutdown(); });
    // The worker's last wakes may still wait on the stand-in thread: run them while the engine
    // they go to lives.
    ui.Invoke([] {});
    return {speaker.said, page.starts, std::max(clock.nowMs, speaker.endMs)};
}

std::vector<std::int16_t> ReadSound(const std::filesystem::path& file, SF_INFO& info) {
    info = {};
    SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &info);
    std::vector<std::int16_t> samples;
    if (sound == nullptr) {
        ADD_FAILURE() << file << ": " << sf_strerror(nullptr);
        return samples;
    }
    samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    samples.resize(static_cast<std::size_t>(
        sf_read_short(sound, samples.data(), static_cast<sf_count_t>(samples.size()))));
    sf_close(sound);
    return samples;
}

// Runs the export and reads the recording back; it must be 24 kHz mono.
std::vector<std::int16_t> RecordAndRead(CLibraryExporter& exporter,
                                        const std::filesystem::path& library,
                                        const std::filesystem::path& output,
                                        const COptions& options, ExportRange range = {}) {
    const auto outcome = exporter.Run(library, output, options, range, nullptr);
    EXPECT_EQ(outcome, CLibraryExporter::Outcome::Done) << exporter.Error();
    if (outcome != CLibraryExporter::Outcome::Done) {
        return {};
    }
    SF_INFO info;
    std::vector<std::int16_t> samples = ReadSound(output, info);
    EXPECT_EQ(info.samplerate, kExportRate);
    EXPECT_EQ(info.channels, 1);
    return samples;
}

struct Cue {
    std::uint32_t item;
    std::int64_t startMs;
    std::int64_t endMs;
    std::string text;
};

std::int64_t ParseTimestamp(const std::string& text) {
    long long h = 0, m = 0, s = 0, ms = 0;
    std::sscanf(text.c_str(), "%lld:%lld:%lld.%lld", &h, &m, &s, &ms);
    return ((h * 60 + m) * 60 + s) * 1000 + ms;
}

std::vector<Cue> ReadCues(const std::filesystem::path& file) {
    std::istringstream in(ReadAll(file));
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "WEBVTT");
    std::vector<Cue> cues;
    while (std::getline(in, line)) {
        if (line.empty()) {
            continue;
        }
        Cue cue{};
        cue.item = static_cast<std::uint32_t>(std::stoul(line));
        std::getline(in, line);
        const std::size_t arrow = line.find(" --> ");
        cue.startMs = ParseTimestamp(line.substr(0, arrow));
        cue.endMs = ParseTimestamp(line.substr(arrow + 5));
        std::getline(in, cue.text);
        cues.push_back(cue);
    }
    return cues;
}

// A word, a phrase (never spelled), a hyphenated word and a word with an empty meaning.
constexpr const char* kSmallLibrary =
    "[W]access[M]v. 获取 n. 接近，入口\n"
    "[W]ice cream[M]n. 冰淇淋\n"
    "[W]well-known[M]adj. 著名的\n"
    "[W]quiet[M]\n";

std::filesystem::path EmptySettings(const TempDir& dir) {
    return dir.path() / "no-settings.reg";
}

// For every combination of the four reading switches, the recording holds each sound exactly
// where the played schedule has it, each cue starts where its item starts, and the recording
// ends where the last sound ends.
TEST(Export, RecordingFollowsThePlayedScheduleForEveryReadingChoice) {
    TempDir dir;
    const auto library = dir.Write("small.lib", kSmallLibrary);
    for (int choice = 0; choice < 16; ++choice) {
        SCOPED_TRACE("spell " + std::to_string(choice & 1) + " read " +
                     std::to_string(choice >> 1 & 1) + " meaning " +
                     std::to_string(choice >> 2 & 1) + " kind " + std::to_string(choice >> 3 & 1));
        COptions options(EmptySettings(dir));
        options.Spell = choice & 1;
        options.Read = choice >> 1 & 1;
        options.Meaning = choice >> 2 & 1;
        options.Kind = choice >> 3 & 1;
        options.SpellPause = 250;
        options.WordInterval = 700;
        const Schedule played = PlayWithCountingClock(library, options);

        CLibraryExporter exporter(ToneVoices());
        const auto output = dir.path() / "small.wav";
        const std::vector<std::int16_t> samples = RecordAndRead(exporter, library, output, options);
        EXPECT_EQ(Segments(samples), played.said);
        EXPECT_EQ(static_cast<std::int64_t>(samples.size()), played.endMs * kPerMs);
        EXPECT_EQ(exporter.Result().audioMs, played.endMs);

        Starts cueStarts;
        for (const Cue& cue : ReadCues(CCueList::PathFor(output))) {
            cueStarts.push_back({cue.item, cue.startMs});
        }
        EXPECT_EQ(cueStarts, played.starts);
    }
}

// Examples as a source gives them: one for "cat", none for other words.
class OneExampleForCat : public IExampleSource {
public:
    std::vector<ExampleSentence> ExamplesFor(std::string_view word) const override {
        if (word != "cat") {
            return {};
        }
        return {{"A cat & a dog.", Utf8ToGbk("一只猫和一只狗。").value()}};
    }
};

// With 例句 ticked, each example read has a cue of its own inside its item's time: the sentence
// and its translation, from where the example starts to where the next item starts. Unticked,
// the cues are the items'.
TEST(Export, ExamplesHaveCuesOfTheirOwn) {
    TempDir dir;
    const auto library = dir.Write("pets.lib", "[W]cat[M]n. cat\n[W]dog[M]n. dog\n");
    const OneExampleForCat examples;
    const auto output = dir.path() / "pets.wav";
    for (const int ticked : {1, 0}) {
        SCOPED_TRACE(ticked);
        COptions options(EmptySettings(dir));
        options.ReadExample = ticked;
        CLibraryExporter exporter(ToneVoices());
        exporter.SetExampleSource(&examples);
        const auto samples = RecordAndRead(exporter, library, output, options);
        // The sentences synthesised ahead on their own thread sound as those made in turn.
        CLibraryExporter inTurn(ToneVoices());
        inTurn.SetExampleSource(&examples);
        inTurn.SetEnglishAhead(false);
        EXPECT_EQ(RecordAndRead(inTurn, library, dir.path() / "in-turn.wav", options), samples);
        const std::vector<Cue> cues = ReadCues(CCueList::PathFor(output));
        if (!ticked) {
            ASSERT_EQ(cues.size(), 2u);
            continue;
        }
        ASSERT_EQ(cues.size(), 3u);
        EXPECT_EQ(cues[0].text, "cat  n. cat");
        EXPECT_EQ(cues[1].item, 1u);
        EXPECT_EQ(cues[1].text, "A cat &amp; a dog.  一只猫和一只狗。");
        EXPECT_GT(cues[1].startMs, cues[0].startMs);
        EXPECT_EQ(cues[1].startMs, cues[0].endMs);
        EXPECT_EQ(cues[2].startMs, cues[1].endMs);
        EXPECT_NE(ReadAll(CCueList::PathFor(output)).find("\n1-1\n"), std::string::npos);
    }
}

double Rms(const std::vector<std::int16_t>& samples, std::int64_t fromMs, std::int64_t toMs) {
    const auto first = static_cast<std::size_t>(std::max<std::int64_t>(fromMs, 0) * kPerMs);
    const auto last = std::min(samples.size(), static_cast<std::size_t>(toMs * kPerMs));
    double sum = 0;
    for (std::size_t i = first; i < last; ++i) {
        sum += double(samples[i]) * samples[i];
    }
    return last > first ? std::sqrt(sum / double(last - first)) : 0;
}

// A real recording with espeak-ng and flite in each format: it opens, lasts what the schedule
// says, has speech at each item's start and silence in the pause between items.
TEST(Export, RealRecordingInEveryFormat) {
    TempDir dir;
    const auto library = dir.Write("three.lib",
                                   "[W]access[M]v. 获取\n"
                                   "[W]project[M]n. 工程\n"
                                   "[W]quiet[M]adj. 安静的\n");
    COptions options(EmptySettings(dir));
    for (const char* extension : {".wav", ".flac", ".mp3", ".ogg", ".opus"}) {
        SCOPED_TRACE(extension);
        const auto output = dir.path() / (std::string("three") + extension);
        CLibraryExporter exporter;
        const std::vector<std::int16_t> samples = RecordAndRead(exporter, library, output, options);
        ASSERT_FALSE(samples.empty());
        const std::int64_t lengthMs = static_cast<std::int64_t>(samples.size()) / kPerMs;
        EXPECT_NEAR(lengthMs, exporter.Result().audioMs, 5);
        const std::vector<Cue> cues = ReadCues(CCueList::PathFor(output));
        ASSERT_EQ(cues.size(), 3u);
        EXPECT_EQ(cues[0].startMs, 0);
        EXPECT_EQ(cues[2].endMs, exporter.Result().audioMs);
        EXPECT_EQ(cues[1].text, "project  n. 工程");
        for (const Cue& cue : cues) {
            SCOPED_TRACE(cue.text);
            // Each item opens with its spelling.
            EXPECT_GT(Rms(samples, cue.startMs, cue.startMs + 500), 300);
            // ... and ends with the 2-second word interval.
            EXPECT_LT(Rms(samples, cue.endMs - 1900, cue.endMs - 100), 30);
        }
        EXPECT_GT(Rms(samples, 0, lengthMs), 300);
    }
}

// --- What an export that does not finish leaves behind: nothing ------------------------------

// Each entry's name, and a small file's contents with it.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && entry.file_size() < 64) {
            name += ": " + test::ReadAll(entry.path());
        }
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Cancels the export after its third Chinese utterance, from the worker's thread.
class CancellingVoice : public test::ToneChineseVoice {
public:
    CancellingVoice(std::unique_ptr<ISoundSink> sink, CLibraryExporter*& exporter)
        : ToneChineseVoice(std::move(sink)), m_exporter(exporter) {}
    void Speak(const std::string& text) override {
        ToneChineseVoice::Speak(text);
        if (++m_spoken == 3) {
            m_exporter->Cancel();
        }
    }

private:
    CLibraryExporter*& m_exporter;
    int m_spoken = 0;
};

TEST(Export, AnExportThatDoesNotFinishLeavesNothingBehind) {
    struct Case {
        const char* name;
        std::string library;  // contents; empty: no library file at all
        std::string output;   // relative to the folder
        ExportRange range;
        std::uint64_t fileSizeLimit;  // 0: none
        bool cancel;
        std::string message;  // what the error says, in part
    };
    std::string longLibrary;
    for (int i = 0; i < 200; ++i) {
        longLibrary += "[W]word" + std::to_string(i) + "[M]n. 单词\n";
    }
    const std::vector<Case> cases{
        {"cancelled", longLibrary, "out.mp3", {}, 0, true, ""},
        {"disk full", longLibrary, "out.wav", {}, 300000, false, "文件超出大小限制"},
        {"disk full while encoding", longLibrary, "out.opus", {}, 20000, false, "文件超出大小限制"},
        {"unknown extension", kSmallLibrary, "out.aac", {}, 0, false, "不支持的音频格式"},
        {"no extension", kSmallLibrary, "out", {}, 0, false, "不支持的音频格式"},
        {"no library", "", "out.mp3", {}, 0, false, "无法打开词库"},
        {"empty library", "\n\n", "out.mp3", {}, 0, false, "词库是空的"},
        {"range beyond the library", kSmallLibrary, "out.mp3", {5, 0}, 0, false, "超出词库"},
        {"output folder missing", kSmallLibrary, "missing/out.mp3", {}, 0, false, "文件夹不存在"},
        {"output is the library", kSmallLibrary, "lib.wav", {}, 0, false, "词库本身"},
        {"output is a folder", kSmallLibrary, "folder.mp3", {}, 0, false, "这是一个文件夹"},
        {"cue list is a folder", kSmallLibrary, "folder.ogg", {}, 0, false, "这是一个文件夹"},
        // An earlier recording and its cue list stay a pair whatever fails.
        {"replacing a pair, disk full", longLibrary, "pair.opus", {}, 20000, false,
         "文件超出大小限制"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string libraryName = c.output == "lib.wav" ? "lib.wav" : "lib.txt";
        if (!c.library.empty()) {
            dir.Write(libraryName, c.library);
        }
        if (c.output.starts_with("pair.")) {
            dir.Write("pair.opus", "old recording");
            dir.Write("pair.vtt", "old cues");
        }
        if (c.output.starts_with("folder.")) {
            std::filesystem::create_directory(
                dir.path() / (c.output == "folder.mp3" ? "folder.mp3" : "folder.vtt"));
        }
        const std::vector<std::string> before = FolderEntries(dir.path());
        CLibraryExporter* pointer = nullptr;
        ExportVoices voices = ToneVoices();
        if (c.cancel) {
            voices.chinese =
                [&](std::unique_ptr<ISoundSink> sink) -> std::unique_ptr<IChineseVoice> {
                return std::make_unique<CancellingVoice>(std::move(sink), pointer);
            };
        }
        CLibraryExporter exporter(voices);
        pointer = &exporter;
        COptions options(EmptySettings(dir));
        const auto run = [&] {
            return exporter.Run(dir.path() / libraryName, dir.path() / c.output, options, c.range,
                                nullptr);
        };
        const auto outcome =
            c.fileSizeLimit != 0 ? test::WithFileSizeLimit(c.fileSizeLimit, run) : run();
        EXPECT_EQ(outcome, c.cancel ? CLibraryExporter::Outcome::Cancelled
                                    : CLibraryExporter::Outcome::Failed);
        EXPECT_NE(exporter.Error().find(c.message), std::string::npos) << exporter.Error();
        EXPECT_EQ(FolderEntries(dir.path()), before);
    }
}

// --from and --to: only those items, the first one at the start of the recording.
TEST(Export, ARangeRecordsOnlyItsItems) {
    TempDir dir;
    const auto library = dir.Write("small.lib", kSmallLibrary);
    COptions options(EmptySettings(dir));
    const auto whole = dir.path() / "whole.wav";
    const auto part = dir.path() / "part.wav";
    CLibraryExporter wholeExporter(ToneVoices());
    const std::vector<std::int16_t> wholeSamples =
        RecordAndRead(wholeExporter, library, whole, options);
    CLibraryExporter partExporter(ToneVoices());
    const std::vector<std::int16_t> partSamples =
        RecordAndRead(partExporter, library, part, options, {2, 3});
    EXPECT_EQ(partExporter.Result().done, 2u);

    const std::vector<Cue> wholeCues = ReadCues(CCueList::PathFor(whole));
    const std::vector<Cue> partCues = ReadCues(CCueList::PathFor(part));
    ASSERT_EQ(partCues.size(), 2u);
    EXPECT_EQ(partCues[0].item, 2u);
    EXPECT_EQ(partCues[1].item, 3u);
    EXPECT_EQ(partCues[0].startMs, 0);
    // The same sound as items 2 and 3 of the whole recording.
    ASSERT_EQ(wholeCues.size(), 4u);
    const auto from = static_cast<std::size_t>(wholeCues[1].startMs * kPerMs);
    const auto to = static_cast<std::size_t>(wholeCues[3].startMs * kPerMs);
    EXPECT_TRUE(std::equal(wholeSamples.begin() + static_cast<std::ptrdiff_t>(from),
                           wholeSamples.begin() + static_cast<std::ptrdiff_t>(to),
                           partSamples.begin(), partSamples.end()));
}


// --- Both cores: the English words ahead on a thread of their own ----------------------------

// (That the recording is the same sample for sample with the real voices is checked on whole
// processes by export_command_test.sh: espeak-ng carries state from one utterance to the next, so
// two exports in one process differ.)

// An English engine that notes the thread each word is synthesised on.
class ThreadNotingEnglishEngine : public test::ToneEnglishEngine {
public:
    ThreadNotingEnglishEngine(std::unique_ptr<ISoundSink> sink, std::set<std::thread::id>& threads,
                              std::mutex& mutex)
        : ToneEnglishEngine(std::move(sink)), m_threads(threads), m_mutex(mutex) {}
    void Speak(const std::string& text) override {
        {
            std::lock_guard lock(m_mutex);
            m_threads.insert(std::this_thread::get_id());
        }
        ToneEnglishEngine::Speak(text);
    }

private:
    std::set<std::thread::id>& m_threads;
    std::mutex& m_mutex;
};

// The English words go to a thread of their own, and the recording keeps the played schedule.
TEST(Export, EnglishWordsAreSynthesisedOffThePlaybackThread) {
    TempDir dir;
    const auto library = dir.Write("small.lib", kSmallLibrary);
    COptions options(EmptySettings(dir));
    std::set<std::thread::id> englishThreads;
    std::set<std::thread::id> chineseThreads;
    std::mutex mutex;
    ExportVoices voices = ToneVoices();
    voices.english = [&](std::unique_ptr<ISoundSink> sink) -> std::unique_ptr<IEnglishEngine> {
        return std::make_unique<ThreadNotingEnglishEngine>(std::move(sink), englishThreads, mutex);
    };
    class ThreadNotingChineseVoice : public test::ToneChineseVoice {
    public:
        ThreadNotingChineseVoice(std::unique_ptr<ISoundSink> sink, std::set<std::thread::id>& ids)
            : ToneChineseVoice(std::move(sink)), m_ids(ids) {}
        void Speak(const std::string& text) override {
            m_ids.insert(std::this_thread::get_id());
            ToneChineseVoice::Speak(text);
        }

    private:
        std::set<std::thread::id>& m_ids;
    };
    voices.chinese = [&](std::unique_ptr<ISoundSink> sink) -> std::unique_ptr<IChineseVoice> {
        return std::make_unique<ThreadNotingChineseVoice>(std::move(sink), chineseThreads);
    };
    CLibraryExporter exporter(voices);
    const Schedule played = PlayWithCountingClock(library, options);
    const std::vector<std::int16_t> samples =
        RecordAndRead(exporter, library, dir.path() / "small.wav", options);
    EXPECT_EQ(Segments(samples), played.said);
    ASSERT_EQ(englishThreads.size(), 1u);
    ASSERT_EQ(chineseThreads.size(), 1u);
    EXPECT_NE(*englishThreads.begin(), *chineseThreads.begin());
}

// A text the lookahead did not foresee (a step its script lacks): that word and every later one
// are synthesised on the playback's thread, and each still says what it was asked to.
TEST(LookaheadEnglishEngine, FallsBackToSpeakingItselfWhenTheScriptIsWrong) {
    auto recorder = std::make_unique<CClipRecorder>();
    CClipRecorder& recorderRef = *recorder;
    class EchoEngine : public test::FakeEnglishEngine {
    public:
        explicit EchoEngine(std::unique_ptr<ISoundSink> sink) : m_sink(std::move(sink)) {}
        void Speak(const std::string& text) override {
            // The text's length is the clip: easy to tell apart.
            m_sink->Play(std::vector<std::int16_t>(text.size(), 1), kExportRate, false);
        }

    private:
        std::unique_ptr<ISoundSink> m_sink;
    };
    class LengthSink : public ISoundSink {
    public:
        bool SetFormat(const WaveFormat&) override { return true; }
        bool IsAvailable() override { return true; }
        void Play(const std::vector<std::int16_t>& samples, std::int32_t, bool) override {
            lengths.push_back(samples.size());
        }
        std::vector<std::size_t> lengths;
    };
    auto output = std::make_unique<LengthSink>();
    LengthSink& heard = *output;
    std::vector<std::string> script = {"a", "bb", "xxxxxxx", "dddd"};
    std::size_t next = 0;
    CLookaheadEnglishEngine english(std::make_unique<EchoEngine>(std::move(recorder)), recorderRef,
                                    std::move(output), [&]() -> std::optional<std::string> {
                                        if (next == script.size()) {
                                            return std::nullopt;
                                        }
                                        return script[next++];
                                    });
    english.Speak("a");
    english.Speak("bb");
    EXPECT_TRUE(english.LookingAhead());
    english.Speak("ccc");
    EXPECT_FALSE(english.LookingAhead());
    english.Speak("dddd");
    english.Speak("eeeee");  // beyond the script
    EXPECT_EQ(heard.lengths, (std::vector<std::size_t>{1, 2, 3, 4, 5}));
}

// An engine in two halves: the first runs ahead on one thread, the second on another, each in the
// script's order; the clips come out at the recording's rate, and a failure in either half is the
// failure of that word only.
TEST(LookaheadEnglishEngine, RunsTheTwoHalvesOfAStagedEngineOnTwoThreadsInOrder) {
    struct Noted {
        std::mutex mutex;
        std::vector<std::string> analysed;
        std::vector<std::string> rendered;
        std::set<std::thread::id> analysing;
        std::set<std::thread::id> rendering;
    };
    class HalvesEngine : public test::FakeEnglishEngine, public IStagedEnglishSynthesis {
    public:
        explicit HalvesEngine(Noted& noted) : m_noted(noted) {}
        Waveform Analyse(const std::string& text) override {
            {
                std::lock_guard lock(m_noted.mutex);
                m_noted.analysed.push_back(text);
                m_noted.analysing.insert(std::this_thread::get_id());
            }
            if (text == "analysis fails") {
                throw EngineError(kErrorFail, "no analysis");
            }
            return [this, text] {
                {
                    std::lock_guard lock(m_noted.mutex);
                    m_noted.rendered.push_back(text);
                    m_noted.rendering.insert(std::this_thread::get_id());
                }
                if (text == "waveform fails") {
                    throw EngineError(kErrorFail, "no waveform");
                }
                // Half the recording's rate: each sample is heard twice as long.
                return Clip{std::vector<std::int16_t>(text.size() * 2, 1000), kExportRate / 2};
            };
        }

    private:
        Noted& m_noted;
    };
    class RateSink : public ISoundSink {
    public:
        bool SetFormat(const WaveFormat&) override { return true; }
        bool IsAvailable() override { return true; }
        void Play(const std::vector<std::int16_t>& samples, std::int32_t rate, bool) override {
            heard.emplace_back(samples.size(), rate);
        }
        std::vector<std::pair<std::size_t, std::int32_t>> heard;
    };
    Noted noted;
    auto recorder = std::make_unique<CClipRecorder>();
    CClipRecorder& recorderRef = *recorder;
    auto output = std::make_unique<RateSink>();
    RateSink& sink = *output;
    const std::vector<std::string> script = {"one",     "analysis fails", "three",
                                             "waveform fails", "five"};
    std::size_t next = 0;
    {
        CLookaheadEnglishEngine english(std::make_unique<HalvesEngine>(noted), recorderRef,
                                        std::move(output), [&]() -> std::optional<std::string> {
                                            if (next == script.size()) {
                                                return std::nullopt;
                                            }
                                            return script[next++];
                                        });
        for (const std::string& text : script) {
            if (text.find("fails") != std::string::npos) {
                EXPECT_THROW(english.Speak(text), EngineError) << text;
            } else {
                english.Speak(text);
            }
        }
        EXPECT_TRUE(english.LookingAhead());
        using Heard = std::pair<std::size_t, std::int32_t>;
        EXPECT_EQ(sink.heard,
                  (std::vector<Heard>{{12, kExportRate}, {20, kExportRate}, {16, kExportRate}}));
    }
    EXPECT_EQ(noted.analysed, script);
    EXPECT_EQ(noted.rendered, (std::vector<std::string>{"one", "three", "waveform fails", "five"}));
    ASSERT_EQ(noted.analysing.size(), 1u);
    ASSERT_EQ(noted.rendering.size(), 1u);
    EXPECT_NE(*noted.analysing.begin(), *noted.rendering.begin());
    EXPECT_EQ(noted.analysing.count(std::this_thread::get_id()), 0u);
    EXPECT_EQ(noted.rendering.count(std::this_thread::get_id()), 0u);
}

}  // namespace
}  // namespace verbamatic
