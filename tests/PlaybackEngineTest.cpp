#include <gtest/gtest.h>

#include <future>
#include <random>
#include <set>

#include "GbkCodec.h"
#include "PlaybackEngine.h"
#include "PlaybackFakes.h"
#include "TempDir.h"

namespace verbamatic {
namespace {

using namespace test;
using Events = std::vector<std::string>;

std::string G(std::string_view utf8) {
    return Utf8ToGbk(utf8).value();
}

class Playback : public ::testing::Test {
protected:
    Playback()
        : options(dir.path() / "settings.reg"),
          speaker(log),
          showBox(log),
          clock(log),
          waker(ui, enginePointer),
          page(log, enginePointer),
          engine(parser, options, speaker, showBox, clock, waker) {
        enginePointer = &engine;
        engine.SetNotifyWindow(&page);
        // An example takes a tenth of a second a character to say.
        speaker.whileSaying = [this](std::string_view sentence) {
            clock.Advance(std::chrono::milliseconds(100 * static_cast<std::int64_t>(sentence.size())));
        };
    }
    ~Playback() override {
        clock.Open();
        ui.Invoke([&] {
            if (engine.IsPlaying()) {
                engine.Stop();
            }
        });
        // Nothing may be left for the user-interface thread once the engine is gone: the worker
        // must be joined, and whatever it woke the thread for must have run.
        log.WaitForPairs("loaded", "stopped");
        engine.Shutdown();
        ui.Invoke([] {});
    }

    void UseLibrary(std::string_view gbkText) {
        options.LibraryPath = dir.Write("lib", gbkText).string();
    }
    bool Play() {
        return ui.Invoke([&] { return engine.Play(); });
    }
    void Stop() {
        ui.Invoke([&] { engine.Stop(); });
    }
    // Plays until the worker is held in its first pause, then stops, as a click does while the
    // word is under way: Stop waits on the window's thread while the pause is let go.
    void StopInAHeldPause() {
        clock.Gate();
        ASSERT_TRUE(Play());
        clock.WaitUntilHeld();
        std::thread stopper([&] { Stop(); });
        while (engine.IsPlaying()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        clock.Open();
        stopper.join();
        log.WaitFor("message " + std::string(kStoppedText));
        ui.Invoke([] {});
    }
    // Plays to the end: the page's answer to WM_PLAY_STOPPED stops and unloads.
    Events PlayToEnd() {
        Play();
        log.WaitFor("message " + std::string(kStoppedText));
        ui.Invoke([] {});
        return log.Events();
    }
    static Events Only(const Events& events, std::string_view prefix) {
        Events picked;
        for (const auto& e : events) {
            if (e.starts_with(prefix)) {
                picked.push_back(e);
            }
        }
        return picked;
    }

    TempDir dir;
    EventLog log;
    UiThread ui;
    CPlaybackEngine* enginePointer = nullptr;
    CWordParser parser;
    COptions options;
    FakePlaybackSpeaker speaker;
    FakeShowBox showBox;
    FakeClock clock;
    FakeWaker waker;
    FakeLibraryPage page;
    CPlaybackEngine engine;
};

TEST_F(Playback, ThreeWordsPlayToTheEndInOrder) {
    UseLibrary("[W]a\r\n[W]b\r\n[W]c\r\n");
    options.Spell = 0;
    options.Read = 0;
    options.Meaning = 0;
    const Events events = PlayToEnd();
    EXPECT_EQ(Only(events, "loaded"), Events{"loaded 3 1"});
    EXPECT_EQ(Only(events, "progress"), (Events{"progress 3 1", "progress 3 2", "progress 3 3"}));
    EXPECT_EQ(Only(events, "stopped"), Events{"stopped 0 0"});
    EXPECT_EQ(showBox.lastMessage, kStoppedText);
    EXPECT_EQ(parser.GetCount(), 0u);
    EXPECT_FALSE(engine.IsPlaying());
}

// The learner's known words, as the engine asks for them.
class KnownWords : public IWordFilter {
public:
    explicit KnownWords(std::set<std::string> words) : m_words(std::move(words)) {}
    bool Skip(std::string_view word) const override { return m_words.contains(std::string(word)); }

private:
    std::set<std::string> m_words;
};

// Known words are passed over without a message, a show, speech or a pause; the positions stay
// the library's; starting (or seeking) onto a known word plays the next one still to learn.
TEST_F(Playback, KnownWordsArePassedOver) {
    UseLibrary("[W]a\r\n[W]b\r\n[W]c\r\n[W]d\r\n[W]e\r\n");
    options.Spell = 0;
    options.Meaning = 0;
    const KnownWords known({"b", "d"});
    engine.SetWordFilter(&known);
    Events events = PlayToEnd();
    EXPECT_EQ(Only(events, "progress"), (Events{"progress 5 1", "progress 5 3", "progress 5 5"}));
    EXPECT_EQ(Only(events, "english"), (Events{"english a", "english c", "english e"}));
    EXPECT_EQ(Only(events, "sleep").size(), 6u) << "two pauses for each word played, none else";
    EXPECT_TRUE(Only(events, "all skipped").empty());

    log.Clear();
    ui.Invoke([&] { return engine.Play(2); });
    log.WaitFor("message " + std::string(kStoppedText));
    ui.Invoke([] {});
    EXPECT_EQ(Only(log.Events(), "progress"), (Events{"progress 5 3", "progress 5 5"}));
}

// A library whose every word is known says so and stops, instead of running silently.
TEST_F(Playback, ALibraryOfKnownWordsSaysSoAndStops) {
    UseLibrary("[W]a\r\n[W]b\r\n");
    const KnownWords known({"a", "b"});
    engine.SetWordFilter(&known);
    const Events events = PlayToEnd();
    EXPECT_EQ(Only(events, "loaded"), Events{"loaded 2 1"});
    EXPECT_TRUE(Only(events, "progress").empty());
    EXPECT_TRUE(Only(events, "sleep").empty());
    EXPECT_EQ(Only(events, "all skipped"), Events{"all skipped 2 0"});
    EXPECT_EQ(Only(events, "stopped"), Events{"stopped 0 0"});
}

// Running out of words is told, also when the last words were passed over, so that the library
// counts as played through; a stop is no end of the list.
TEST_F(Playback, TheEndOfTheListIsToldWhateverWasPassedOverOnTheWay) {
    page.logEnded = true;
    UseLibrary("[W]a\r\n[W]b\r\n[W]c\r\n[W]d\r\n[W]e\r\n");
    options.Spell = 0;
    options.Read = 0;
    options.Meaning = 0;
    struct Case {
        const char* what;
        std::set<std::string> known;
        std::uint32_t start;
        Events ended;
    };
    const std::vector<Case> cases = {
        {"the last word played", {}, 1, {"ended 5"}},
        {"the last word known", {"e"}, 4, {"ended 5"}},
        {"every word left known", {"d", "e"}, 4, {"ended 5"}},
    };
    for (const Case& c : cases) {
        const KnownWords known(c.known);
        engine.SetWordFilter(&known);
        log.Clear();
        ui.Invoke([&] { return engine.Play(c.start); });
        log.WaitFor("message " + std::string(kStoppedText));
        ui.Invoke([] {});
        EXPECT_EQ(Only(log.Events(), "ended"), c.ended) << c.what;
    }
    engine.SetWordFilter(nullptr);
    clock.Gate();
    log.Clear();
    Play();
    clock.WaitUntilHeld();
    ui.Invoke([&] { engine.StopNow(); });
    log.WaitFor("stopped 0 0");
    ui.Invoke([] {});
    EXPECT_TRUE(Only(log.Events(), "ended").empty()) << "stopped, not ended";
}

// Ending the program while a Stop waits for the word under way (a click handled during that wait)
// cuts the word short: the end never waits out a word, however long its examples are.
TEST_F(Playback, StopNowCutsTheWordAStopIsWaitingFor) {
    waker.nestedLoop = true;
    UseLibrary("[W]a[M]x\r\n[W]b[M]y\r\n");
    clock.Gate();
    ASSERT_TRUE(Play());
    clock.WaitUntilHeld();
    EXPECT_TRUE(engine.IsRunning());
    ui.Post([&] { engine.Stop(); });  // waits for the word, handling the thread's tasks meanwhile
    auto ending = std::async(std::launch::async, [&] { ui.Invoke([&] { engine.StopNow(); }); });
    if (ending.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the end waited for the word under way";
        clock.Open();
    }
    ending.get();
    ui.Invoke([] {});
    EXPECT_FALSE(engine.IsRunning());
    EXPECT_FALSE(Only(log.Events(), "pause cut").empty());
}

// A word is heard once its last reading step ends with playback still on: not when passed over,
// not when Stop came before that step ended, and with no reading step once it is shown.
TEST_F(Playback, AWordIsHeardWhenItsLastStepEnds) {
    page.logHeard = true;
    UseLibrary("[W]a[M]x\r\n[W]b[M]y\r\n[W]c[M]z\r\n");
    const KnownWords known({"b"});
    engine.SetWordFilter(&known);
    Events events = PlayToEnd();
    EXPECT_EQ(Only(events, "heard"), (Events{"heard a 1", "heard c 3"}));
    // Reported after the word's last pause, before the next word begins.
    const auto heardA = std::find(events.begin(), events.end(), "heard a 1");
    EXPECT_EQ(*std::prev(heardA), "sleep 2000");
    EXPECT_EQ(*std::next(heardA), "progress 3 3");

    for (const auto& [spell, read, meaning] : {std::tuple{0, 0, 0}, std::tuple{1, 0, 0}}) {
        SCOPED_TRACE(std::to_string(spell) + std::to_string(read) + std::to_string(meaning));
        options.Spell = spell;
        options.Read = read;
        options.Meaning = meaning;
        log.Clear();
        EXPECT_EQ(Only(PlayToEnd(), "heard"), (Events{"heard a 1", "heard c 3"}));
    }

    // Stop during the spelling's pause: the meaning still ends the word, but it is not heard.
    options.Read = 1;
    options.Meaning = 1;
    engine.SetWordFilter(nullptr);
    log.Clear();
    StopInAHeldPause();
    EXPECT_EQ(Only(log.Events(), "meaning"), Events{"meaning x"});
    EXPECT_TRUE(Only(log.Events(), "heard").empty());
}

// Next and Previous cut the word under way short wherever it is (its speech stopped, its pause
// cut) and go on with the word after it or before it; known words are passed over either way.
TEST_F(Playback, NextAndPreviousCutTheWordShort) {
    struct Case {
        const char* name;
        int releases;  // pauses let through before the jump; the next one is held
        bool previous;
        std::set<std::string> known;
        std::vector<std::string> progress;
    };
    // Each word: the spelling's pause, the English pause, the meaning's pause, the interval.
    const std::vector<Case> cases = {
        {"next in the spelling's pause", 0, false, {}, {"progress 4 1", "progress 4 2"}},
        {"next in the meaning's pause", 2, false, {}, {"progress 4 1", "progress 4 2"}},
        {"next over a known word", 0, false, {"b"}, {"progress 4 1", "progress 4 3"}},
        {"previous at the first word", 1, true, {}, {"progress 4 1", "progress 4 1"}},
        {"previous from the third word", 9, true, {},
         {"progress 4 1", "progress 4 2", "progress 4 3", "progress 4 2"}},
        {"previous over a known word", 5, true, {"b"},
         {"progress 4 1", "progress 4 3", "progress 4 1"}},
    };
    // Next at the last word: the end of the list, as if the word had finished.
    UseLibrary("[W]a[M]x\n");
    clock.Gate();
    ASSERT_TRUE(Play());
    clock.WaitUntilHeld();
    EXPECT_TRUE(ui.Invoke([&] { return engine.Next(); }));
    log.WaitFor("stopped 0 0");
    ui.Invoke([] {});
    EXPECT_EQ(Only(log.Events(), "progress"), Events{"progress 1 1"});
    EXPECT_FALSE(engine.IsPlaying());
    clock.Open();
    log.Clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseLibrary("[W]a[M]x\n[W]b[M]y\n[W]c[M]z\n[W]d[M]w\n");
        const KnownWords known(c.known);
        engine.SetWordFilter(&known);
        log.Clear();
        clock.Gate();
        ASSERT_TRUE(Play());
        for (int i = 0; i < c.releases; ++i) {
            clock.WaitUntilHeld();
            clock.Release();
        }
        clock.WaitUntilHeld();
        const std::size_t before = log.Events().size();
        EXPECT_TRUE(ui.Invoke([&] { return c.previous ? engine.Previous() : engine.Next(); }));
        // The jump's word: its progress message, then its first pause held again.
        log.WaitUntil([&](const std::vector<std::string>& events) {
            return Only(Events(events.begin() + static_cast<std::ptrdiff_t>(before), events.end()),
                        "progress")
                       .size() == 1;
        });
        clock.WaitUntilHeld();
        const Events events = log.Events();
        const Events after(events.begin() + static_cast<std::ptrdiff_t>(before), events.end());
        EXPECT_EQ(Only(after, "stop speaking"), Events{"stop speaking"});
        EXPECT_EQ(Only(after, "pause cut"), Events{"pause cut"});
        EXPECT_EQ(Only(events, "progress"), c.progress);
        EXPECT_TRUE(Only(events, "heard").empty());
        clock.Open();
        Stop();
        log.WaitFor("stopped 0 0");
        ui.Invoke([] {});
    }
}

// A jump while paused moves to the new word and shows it, and stays paused there; after Stop, or
// with nothing playing, there is nothing to jump to.
TEST_F(Playback, AJumpWhilePausedStaysPausedAndNothingJumpsAfterStop) {
    EXPECT_FALSE(ui.Invoke([&] { return engine.Next(); }));
    UseLibrary("[W]a[M]x\n[W]b[M]y\n");
    clock.Gate();
    ASSERT_TRUE(Play());
    clock.WaitUntilHeld();  // a's spelling pause
    ui.Invoke([&] { engine.Pause(); });
    ASSERT_TRUE(ui.Invoke([&] { return engine.Next(); }));
    log.WaitFor("show b||y");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(log.Events().back(), "show b||y") << "held before b's spelling";
    EXPECT_TRUE(engine.IsPaused());
    ui.Invoke([&] { engine.Resume(); });
    log.WaitFor("spell b");

    clock.Open();
    Stop();
    log.WaitFor("stopped 0 0");
    ui.Invoke([] {});
    EXPECT_FALSE(ui.Invoke([&] { return engine.Previous(); }));
}

// Play can start part-way: at the position given, or at 1 when that is beyond the list.
// Looks words up by their letters: "[cat]" for cat.
class BracketTranscriber : public ITranscriber {
public:
    std::string Transcribe(std::string_view word) const override {
        ++calls;
        return word.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string_view::npos
                   ? std::string()
                   : "/" + std::string(word) + "/";
    }
    mutable std::atomic<int> calls{0};
};

TEST_F(Playback, ItemsWithoutTranscriptionGetALookedUpOneWhileTheSettingIsOn) {
    UseLibrary("[W]cat[M]n.\r\n[W]dog[T]dCg[M]n.\r\n[W]42[M]num.\r\n");
    const BracketTranscriber transcriber;
    engine.SetTranscriber(&transcriber);
    EXPECT_EQ(Only(PlayToEnd(), "show"),
              (Events{"show cat||n. [/cat/]", "show dog|dCg|n.", "show 42||num."}));
    EXPECT_TRUE(showBox.style.lookedUpTranscriptions);
    EXPECT_EQ(transcriber.calls.load(), 2);  // the item's own transcription needs no look-up

    // Off: nothing is looked up, and the box is told to draw none.
    log.Clear();
    options.ShowTranscription = 0;
    EXPECT_EQ(Only(PlayToEnd(), "show"),
              (Events{"show cat||n.", "show dog|dCg|n.", "show 42||num."}));
    EXPECT_FALSE(showBox.style.lookedUpTranscriptions);
    EXPECT_EQ(transcriber.calls.load(), 2);
}

TEST_F(Playback, PlayStartsWhereItIsAsked) {
    UseLibrary("[W]a\r\n[W]b\r\n[W]c\r\n");
    options.Spell = 0;
    options.Read = 0;
    options.Meaning = 0;
    struct Case {
        std::uint32_t start, expectedCount;
        std::string first;
    };
    for (const Case& c : std::vector<Case>{{2, 0, "progress 3 2"},
                                           {3, 3, "progress 3 3"},
                                           {9, 0, "progress 3 1"},
                                           {0, 0, "progress 3 1"},
                                           {2, 5, "progress 3 1"}}) {  // the library changed
        const std::uint32_t start = c.start;
        const std::string first = c.first;
        log.Clear();
        ui.Invoke([&] { return engine.Play(c.start, c.expectedCount); });
        log.WaitFor("message " + std::string(kStoppedText));
        ui.Invoke([] {});
        const Events progress = Only(log.Events(), "progress");
        ASSERT_FALSE(progress.empty()) << start;
        EXPECT_EQ(progress.front(), first) << start;
    }
}

TEST_F(Playback, EachStepIsFollowedByItsPause) {
    UseLibrary(G("[W]cat[T]k1t[M]n.猫\r\n[W]abandon[M]v.放弃\r\n"));
    options.ActorEN = 3;
    options.BGColor = 0x010203;
    const Events events = PlayToEnd();
    const Events expected = {
        "loaded 2 1",
        "voice 3",
        "progress 2 1",
        "show cat|kBt|" + G("n.猫"),
        "spell cat",
        "sleep 303",
        "english cat",
        "sleep 1300",
        "meaning " + G("n.猫"),
        "sleep 400",
        "sleep 2000",
        "progress 2 2",
        "show abandon||" + G("v.放弃"),
        "spell abandon",
        "sleep 703",
        "english abandon",
        "sleep 1700",
        "meaning " + G("v.放弃"),
        "sleep 600",
        "sleep 2000",
        "stopped 0 0",
        "message " + std::string(kStoppingText),
        "message " + std::string(kStoppedText),
    };
    EXPECT_EQ(events, expected);
    EXPECT_EQ(showBox.style.backgroundColor, 0x010203);
    EXPECT_EQ(showBox.style.font, options.Font.Get());
}

TEST_F(Playback, StepsFollowTheSettings) {
    struct Case {
        const char* name;
        int show, spell, read, meaning, kind;
        bool englishFails;
        std::string library;
        Events steps;  // everything between the progress message and the word's last pause
    };
    const std::vector<Case> cases = {
        {"all off", 0, 0, 0, 0, 1, false, "[W]cat[M]x", {"sleep 2000"}},
        {"phrase is not spelled",
         0,
         1,
         1,
         0,
         1,
         false,
         "[W]look after",
         {"refuse spelling look after", "english look after", "sleep 2000", "sleep 2000"}},
        {"failing English skips its pause only",
         0,
         0,
         1,
         1,
         1,
         true,
         "[W]cat[M]x",
         {"english fails cat", "meaning x", "sleep 100", "sleep 2000"}},
        {"unticked part of speech",
         0,
         0,
         0,
         1,
         0,
         false,
         "[W]cat[M]n.x",
         {"meaning without kinds n.x", "sleep 300", "sleep 2000"}},
        {"empty meaning", 0, 0, 0, 1, 1, false, "[W]cat", {"meaning ", "sleep 2000"}},
    };
    for (const Case& c : cases) {
        log.Clear();
        UseLibrary(c.library);
        options.ShowWordBox = c.show;
        options.Spell = c.spell;
        options.Read = c.read;
        options.Meaning = c.meaning;
        options.Kind = c.kind;
        speaker.englishFails = c.englishFails;
        const Events events = PlayToEnd();
        const auto first = std::find(events.begin(), events.end(), "progress 1 1");
        const auto last = std::find(events.begin(), events.end(), "stopped 0 0");
        ASSERT_NE(first, events.end()) << c.name;
        EXPECT_EQ(Events(first + 1, last), c.steps) << c.name;
    }
}

TEST_F(Playback, EmptyAndMissingLibraries) {
    UseLibrary("");
    const Events events = PlayToEnd();
    EXPECT_EQ(Only(events, "loaded"), Events{"loaded 0 0"});
    EXPECT_EQ(Only(events, "stopped"), Events{"stopped 0 0"});
    EXPECT_TRUE(Only(events, "progress").empty());
    EXPECT_TRUE(Only(events, "show").empty());
    EXPECT_TRUE(Only(events, "spell").empty());

    log.Clear();
    options.LibraryPath = (dir.path() / "missing").string();
    EXPECT_FALSE(Play());
    EXPECT_TRUE(log.Events().empty());
    EXPECT_FALSE(engine.IsPlaying());
}

TEST_F(Playback, StopWithoutAWorkerShowsBothMessagesAndUnloads) {
    UseLibrary("a\nb");
    ASSERT_TRUE(parser.Load(options.LibraryPath));
    Stop();
    EXPECT_EQ(log.Events(), (Events{"message " + std::string(kStoppingText),
                                    "message " + std::string(kStoppedText)}));
    EXPECT_EQ(parser.GetCount(), 0u);
}

TEST_F(Playback, SeekWhilePlayingPicksTheNextWord) {
    UseLibrary("a\nb\nc\nd\n");
    options.Spell = 0;
    options.Read = 0;
    options.Meaning = 0;
    clock.Gate();
    ASSERT_TRUE(Play());
    clock.WaitUntilHeld();  // inside the pause after word 1
    EXPECT_FALSE(ui.Invoke([&] { return engine.SeekTo(0); }));
    EXPECT_FALSE(ui.Invoke([&] { return engine.SeekTo(5); }));
    EXPECT_TRUE(ui.Invoke([&] { return engine.SeekTo(4); }));
    clock.Open();
    log.WaitFor("message " + std::string(kStoppedText));
    EXPECT_EQ(Only(log.Events(), "progress"), (Events{"progress 4 1", "progress 4 4"}));
}

// Stop waits for the word under way to finish all its steps, also when paused; a paused worker
// begins no step until it is released.
TEST_F(Playback, StopReleasesAPausedWorkerThatFinishesItsWord) {
    UseLibrary("[W]one[M]x\n[W]two[M]y\n");
    options.Spell = 0;
    options.Read = 0;
    clock.Gate();
    ASSERT_TRUE(Play());
    clock.WaitUntilHeld();  // the pause after the meaning of "one"
    ui.Invoke([&] { engine.Pause(); });
    EXPECT_TRUE(engine.IsPaused());
    clock.Release();
    // Held before the next pause: nothing new may happen while paused.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const Events held = log.Events();
    EXPECT_EQ(held.back(), "sleep 100");

    clock.Open();
    Stop();
    log.WaitFor("stopped 0 0");  // comes after Stop returned; the page then stops once more
    ui.Invoke([] {});
    const Events events = log.Events();
    EXPECT_EQ(
        Events(events.begin() + static_cast<std::ptrdiff_t>(held.size()), events.end()),
        (Events{"message " + std::string(kStoppingText), "sleep 2000",
                "message " + std::string(kStoppedText), "stopped 0 0",
                "message " + std::string(kStoppingText), "message " + std::string(kStoppedText)}));
    EXPECT_TRUE(Only(events, "show two").empty());
    EXPECT_EQ(parser.GetCount(), 0u);
}

// Wherever a pause lands in the first word, Stop lets that word finish and begins no other:
// after "stopping" there is no progress message and nothing of the second word.
TEST_F(Playback, StopWhilePausedNeverStartsAnotherWord) {
    struct Case {
        const char* pausedDuring;
        int heldSleeps;  // the pause is asked for while this many sleeps have been reached
    };
    const std::vector<Case> cases = {
        {"spelling pause", 1},
        {"English pause", 2},
        {"meaning pause", 3},
        {"word interval", 4},
    };
    for (const Case& c : cases) {
        log.Clear();
        UseLibrary("[W]one[M]x\n[W]two[M]y\n");
        clock.Gate();
        ASSERT_TRUE(Play()) << c.pausedDuring;
        for (int sleep = 1; sleep < c.heldSleeps; ++sleep) {
            clock.WaitUntilHeld();
            clock.Release();
        }
        clock.WaitUntilHeld();
        ui.Invoke([&] { engine.Pause(); });
        clock.Release();
        // Let the worker reach its hold before the stop comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        clock.Open();
        Stop();
        log.WaitFor("stopped 0 0");
        ui.Invoke([] {});
        const Events events = log.Events();
        const auto stopping =
            std::find(events.begin(), events.end(), "message " + std::string(kStoppingText));
        ASSERT_NE(stopping, events.end()) << c.pausedDuring;
        for (auto e = stopping; e != events.end(); ++e) {
            EXPECT_FALSE(e->starts_with("progress")) << c.pausedDuring << ": " << *e;
            EXPECT_EQ(e->find("two"), std::string::npos) << c.pausedDuring << ": " << *e;
            EXPECT_NE(*e, "meaning y") << c.pausedDuring;
        }
        EXPECT_EQ(Only(events, "progress"), Events{"progress 2 1"}) << c.pausedDuring;
    }
}

TEST_F(Playback, ResumeGoesOn) {
    UseLibrary("a\nb\n");
    options.Spell = options.Read = options.Meaning = 0;
    clock.Gate();
    ASSERT_TRUE(Play());
    clock.WaitUntilHeld();
    ui.Invoke([&] { engine.Pause(); });
    clock.Release();
    ui.Invoke([&] { engine.Resume(); });
    clock.Open();
    log.WaitFor("message " + std::string(kStoppedText));
    EXPECT_EQ(Only(log.Events(), "progress"), (Events{"progress 2 1", "progress 2 2"}));
}

// An earlier run's end signal must not release a later Stop early: the later Stop still waits
// for the whole word under way.
TEST_F(Playback, LeftOverSignalsNeverSatisfyAWait) {
    UseLibrary("");
    PlayToEnd();  // ended with nobody waiting
    log.Clear();
    UseLibrary("[W]w[M]m\n");
    options.Spell = options.Read = 0;
    clock.Gate();
    ASSERT_TRUE(Play());
    clock.WaitUntilHeld();
    ui.Post([&] { engine.Stop(); });
    log.WaitFor("message " + std::string(kStoppingText));
    clock.Open();
    log.WaitFor("message " + std::string(kStoppedText));
    const Events events = log.Events();
    const auto stopped =
        std::find(events.begin(), events.end(), "message " + std::string(kStoppedText));
    EXPECT_NE(std::find(events.begin(), stopped, "sleep 2000"), stopped);
}

// Random use from the user-interface thread against a worker with instant pauses: never a
// deadlock, and every run's messages come in order.
TEST_F(Playback, RandomOperationsStayConsistent) {
    std::string text;
    for (int i = 1; i <= 5; ++i) {
        text += "[W]w" + std::to_string(i) + "[M]m\n";
    }
    UseLibrary(text);
    page.stopOnStopped = false;
    std::mt19937 random(20261215);
    for (int round = 0; round < 2000; ++round) {
        switch (random() % 6) {
            case 0:
                if (!engine.IsPlaying()) {
                    Play();
                }
                break;
            case 1:
                ui.Invoke([&] { engine.Pause(); });
                break;
            case 2:
                ui.Invoke([&] { engine.Resume(); });
                break;
            case 3:
                ui.Invoke([&] { engine.SeekTo(static_cast<std::uint32_t>(random() % 7)); });
                break;
            default:
                Stop();
                break;
        }
    }
    Stop();
    log.WaitForPairs("loaded", "stopped");  // the last stop message comes after Stop returned
    // Per run: loaded, then progress messages within range, then one stopped.
    bool inRun = false;
    for (const std::string& event : log.Events()) {
        if (event.starts_with("loaded")) {
            ASSERT_FALSE(inRun);
            inRun = true;
        } else if (event.starts_with("progress")) {
            ASSERT_TRUE(inRun);
            const auto position = std::stoi(event.substr(event.rfind(' ') + 1));
            ASSERT_TRUE(position >= 1 && position <= 5) << event;
        } else if (event.starts_with("stopped")) {
            ASSERT_TRUE(inRun);
            inRun = false;
        }
    }
    EXPECT_FALSE(inRun);
}

// Examples as a source gives them: two for "cat", none for any other word.
class TwoExamplesForCat : public IExampleSource {
public:
    std::vector<ExampleSentence> ExamplesFor(std::string_view word) const override {
        if (word != "cat") {
            return {};
        }
        return {{"A cat.", G("一只猫。")}, {"The cat sat.", G("猫坐着。")}};
    }
};

// 例句: off, nothing of it; on, after the meaning each example is shown, said in English and its
// translation read, each followed by its pause; a word without examples goes on as before, and
// the word is heard once its last translation ends.
TEST_F(Playback, ExamplesAreReadAfterTheMeaningWhenTicked) {
    page.logHeard = true;
    UseLibrary(G("[W]cat[M]n.猫\r\n[W]dog[M]n.狗\r\n"));
    options.Spell = 0;
    const TwoExamplesForCat examples;
    engine.SetExampleSource(&examples);
    Events events = PlayToEnd();
    EXPECT_TRUE(Only(events, "example").empty()) << "off by default";
    EXPECT_TRUE(Only(events, "show example").empty());

    options.ReadExample = 1;
    log.Clear();
    events = PlayToEnd();
    const auto cat = std::find(events.begin(), events.end(), "progress 2 1");
    const auto dog = std::find(events.begin(), events.end(), "progress 2 2");
    const Events catEvents(cat, dog);
    const Events expectedCat = {
        "progress 2 1",
        "show cat||" + G("n.猫"),
        "english cat",
        "sleep 1300",
        "meaning " + G("n.猫"),
        "sleep 400",
        "show example A cat.|" + G("一只猫。"),
        "example A cat.",
        "sleep 300",  // half the 0.6 s it took to say
        "translation " + G("一只猫。"),
        "sleep 800",
        "show example The cat sat.|" + G("猫坐着。"),
        "example The cat sat.",
        "sleep 600",
        "translation " + G("猫坐着。"),
        "sleep 800",
        "sleep 2000",
        "heard cat 1",
    };
    EXPECT_EQ(catEvents, expectedCat);
    const Events dogEvents(dog, std::find(dog, events.end(), "stopped 0 0"));
    EXPECT_TRUE(Only(dogEvents, "example").empty());
    EXPECT_EQ(dogEvents.back(), "heard dog 2");

    // Without the box, nothing is shown; a failing English engine costs the sentence and its
    // pause, not the translation.
    options.ShowWordBox = 0;
    speaker.englishFails = true;
    log.Clear();
    events = PlayToEnd();
    EXPECT_TRUE(Only(events, "show example").empty());
    EXPECT_EQ(Only(events, "example fails").size(), 2u);
    EXPECT_EQ(Only(events, "translation").size(), 2u);
    EXPECT_EQ(Only(events, "sleep 300").size(), 0u);
}

// The pause after an example sentence is half the time it took to say, never more than 1.5 s;
// a sentence without a translation (WordNet's) is said alone and ends the word.
TEST_F(Playback, PauseAfterASentenceIsAShareOfItsLengthAndAnUntranslatedOneStandsAlone) {
    struct Case {
        std::int64_t spokenMs;
        std::int64_t pauseMs;
    };
    for (const Case& c : std::vector<Case>{{0, 0}, {600, 300}, {2400, 1200}, {3000, 1500},
                                           {9000, 1500}}) {
        EXPECT_EQ(CPlaybackEngine::SentencePause(std::chrono::milliseconds(c.spokenMs)).count(),
                  c.pauseMs)
            << c.spokenMs;
    }

    class Untranslated : public IExampleSource {
    public:
        std::vector<ExampleSentence> ExamplesFor(std::string_view) const override {
            return {{"a long sentence that is said alone here and there", ""}};
        }
    };
    page.logHeard = true;
    UseLibrary(G("[W]cat[M]n.猫\r\n"));
    options.Spell = 0;
    options.Read = 0;
    options.Meaning = 0;
    options.ReadExample = 1;
    const Untranslated examples;
    engine.SetExampleSource(&examples);
    const Events events = PlayToEnd();
    const auto shown = std::find(events.begin(), events.end(),
                                 "show example a long sentence that is said alone here and there|");
    ASSERT_NE(shown, events.end());
    const Events expected = {
        "show example a long sentence that is said alone here and there|",
        "example a long sentence that is said alone here and there",
        "sleep 1500",  // 4.9 s to say: the pause stops at 1.5 s
        "sleep 2000",  // the word interval
        "heard cat 1",
    };
    EXPECT_EQ(Events(shown, shown + static_cast<std::ptrdiff_t>(expected.size())), expected);
    EXPECT_TRUE(Only(events, "translation").empty());
}

// Inside the examples, Pause holds before the next piece, Next leaves the word at once, and Stop
// lets the word end with its translations read (as it does every step) but begins no other word.
TEST_F(Playback, PauseNextAndStopInsideTheExamples) {
    UseLibrary(G("[W]cat[M]n.猫\r\n[W]dog[M]n.狗\r\n"));
    options.Spell = 0;
    options.Read = 0;
    options.Meaning = 0;
    options.ReadExample = 1;
    const TwoExamplesForCat examples;
    engine.SetExampleSource(&examples);

    // Pause during the first sentence's pause: the translation waits for Resume.
    clock.Gate();
    ASSERT_TRUE(Play());
    clock.WaitUntilHeld();  // after "A cat."
    ui.Invoke([&] { engine.Pause(); });
    clock.Release();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(Only(log.Events(), "translation").empty());
    ui.Invoke([&] { engine.Resume(); });
    log.WaitFor("translation " + G("一只猫。"));

    // Next during the translation's pause: the second example is never said.
    clock.WaitUntilHeld();
    EXPECT_TRUE(ui.Invoke([&] { return engine.Next(); }));
    log.WaitFor("progress 2 2");
    clock.Open();
    log.WaitFor("stopped 0 0");
    ui.Invoke([] {});
    Events events = log.Events();
    EXPECT_EQ(Only(events, "example"), Events{"example A cat."});
    EXPECT_EQ(Only(events, "pause cut").size(), 1u);

    // Stop during the first sentence's pause: the word ends, the second word never begins.
    log.Clear();
    StopInAHeldPause();
    events = log.Events();
    EXPECT_EQ(Only(events, "translation").size(), 2u);
    EXPECT_EQ(Only(events, "progress"), Events{"progress 2 1"});
}

TEST(PlaybackPauses, FollowTheByteLengths) {
    EXPECT_EQ(CPlaybackEngine::SpellingPause(7, 3).count(), 703);
    EXPECT_EQ(CPlaybackEngine::EnglishPause(7).count(), 1700);
    EXPECT_EQ(CPlaybackEngine::MeaningPause(6).count(), 600);
    EXPECT_EQ(CPlaybackEngine::EnglishPause(0).count(), 1000);
}

}  // namespace
}  // namespace verbamatic
