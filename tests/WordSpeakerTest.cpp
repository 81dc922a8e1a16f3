/*
 * Drives CWordSpeaker and ApplyStoredSpeechSettings against fake engines and checks what those
 * engines receive. Speaker builds the pair under test and keeps raw pointers to the fakes, so a
 * test calls the speaker and then reads the recorded voices, rates, formats and spoken text from
 * the other end. Table rows build a fresh Speaker each, which keeps one row's recordings out of
 * the next. Chinese text goes in as GBK and is compared as UTF-8.
 */
#include <gtest/gtest.h>

#include "FakeSpeechEngines.h"
#include "GbkCodec.h"
#include "StoredSpeechSettings.h"
#include "TempDir.h"
#include "WordSpeaker.h"

namespace verbamatic {
namespace {

using test::FakeChineseVoice;
using test::FakeEnglishEngine;

// The speaker member owns both fakes; chinese and english only observe them and are valid as long
// as it lives. With withEnglish false, english is null and must not be dereferenced.
struct Speaker {
    explicit Speaker(std::vector<std::string> ids = {"sit/cmn-Latn-pinyin"},
                     bool withEnglish = true) {
        auto chineseVoice = std::make_unique<FakeChineseVoice>(std::move(ids));
        auto englishEngine = withEnglish ? std::make_unique<FakeEnglishEngine>() : nullptr;
        // The raw pointers have to be taken before the moves below, which leave both local
        // unique_ptrs null.
        chinese = chineseVoice.get();
        english = englishEngine.get();
        speaker = std::make_unique<CWordSpeaker>(std::move(chineseVoice), std::move(englishEngine));
    }
    FakeChineseVoice* chinese;
    FakeEnglishEngine* english;
    std::unique_ptr<CWordSpeaker> speaker;
};

// What every speaking program does with the stored voice and speeds, as a table of stored values.
TEST(StoredSpeechSettings, TakeTheStoredVoiceAndSpeedsWhereTheyStillFit) {
    struct Case {
        const char* name;
        std::int32_t actorEN, rateEN, rateCN;
        bool withEnglish;
        bool applied;
        std::int32_t voice, speed, chineseRate;
        std::int32_t storedVoice;  // ActorEN afterwards
    };
    // Only voices 1 to 3 exist, so 17 falls back to voice 1 in both rows that hold it. They differ
    // in what happens to ActorEN: a saved 17 stays 17, an unsaved one is replaced by 1.
    const std::vector<Case> cases = {
        {"stored voice and speeds", 2, 180, 4, true, true, 2, 180, 4, 2},
        {"voice gone: voice 1, ActorEN kept", 17, 120, 0, true, true, 1, 120, 0, 17},
        {"first run, the default 17 only: voice 1, and so stored", 17, 100, 0, true, true, 1, 100,
         0, 1},
        {"speed out of range keeps the voice's own", 3, 999, 0, true, true, 3, 100, 0, 3},
        {"Chinese rate held to -10..10", 1, 100, -30, true, true, 1, 100, -10, 1},
        {"no English engine: only the Chinese rate", 0, 180, 7, false, false, 0, 0, 7, 0},
    };
    for (const Case& c : cases) {
        // A new directory for each row, so the first-run row cannot find a settings file saved by
        // an earlier one.
        test::TempDir dir;
        COptions options(dir.path() / "settings.reg");
        options.ActorEN = c.actorEN;
        options.RateEN = c.rateEN;
        options.RateCN = c.rateCN;
        // The row's name selects the path: renaming it so that it no longer begins with "first
        // run" would save its 17 and break the expected 1.
        if (!std::string_view(c.name).starts_with("first run")) {
            ASSERT_TRUE(options.Save() && options.Load()) << c.name;  // the voice is stored
        }
        Speaker s({"sit/cmn-Latn-pinyin"}, c.withEnglish);
        // False does not mean that nothing was applied: in the row without an English engine the
        // Chinese rate 7 still reaches the voice.
        EXPECT_EQ(ApplyStoredSpeechSettings(*s.speaker, options), c.applied) << c.name;
        EXPECT_EQ(s.chinese->rate, c.chineseRate) << c.name;
        EXPECT_EQ(options.ActorEN, c.storedVoice) << c.name;
        if (c.withEnglish) {
            EXPECT_EQ(s.english->voice, c.voice) << c.name;
            EXPECT_EQ(s.english->speed, c.speed) << c.name;
            EXPECT_EQ(options.EnglishVoiceNames.GetCount(), 3) << c.name;
        }
    }
}

// The mark is "cmn-Latn-pinyin" inside the id. In the last row plain "sit/cmn" lacks it and is
// passed over, and the match ends the search before "zle/ru".
TEST(WordSpeaker, ChoosesTheFirstMarkedVoiceElseTheLast) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"A", "B-cmn-Latn-pinyin", "C-cmn-Latn-pinyin"}, "B-cmn-Latn-pinyin"},
        {{"A", "B", "C"}, "C"},
        {{"only-one"}, "only-one"},
        {{"sit/cmn", "sit/cmn-Latn-pinyin", "zle/ru"}, "sit/cmn-Latn-pinyin"},
    };
    for (const auto& [ids, expected] : cases) {
        Speaker s(ids);
        EXPECT_EQ(s.chinese->selected, expected);
        // The whole call list is compared, so construction must purge first, select once and do
        // nothing else.
        EXPECT_EQ(s.chinese->calls, (std::vector<std::string>{"purge", "select " + expected}));
        EXPECT_TRUE(s.speaker->HasChineseVoice());
    }
}

TEST(WordSpeaker, WithoutChineseVoicesSpeakingDoesNothing) {
    Speaker s(std::vector<std::string>{});
    EXPECT_FALSE(s.speaker->HasChineseVoice());
    s.speaker->SpeakChinese("x");
    // The result says whether the text was accepted as a word, not whether anything was heard.
    EXPECT_TRUE(s.speaker->SpellWord("apple"));
    EXPECT_TRUE(s.chinese->spoken.empty());
    EXPECT_TRUE(s.chinese->calls.empty());
}

TEST(WordSpeaker, SpellWordTrimsAndRefusesPhrases) {
    const std::string gbkCat = Utf8ToGbk("猫").value();
    // Trimming comes before the check: " a b " becomes "a b" and is refused for its inner space,
    // while blank input becomes an empty word and is accepted.
    const std::vector<std::tuple<std::string, bool, std::string>> cases = {
        {" \tapple\r\n ", true, "a p p l e"},
        {"ice cream", false, ""},
        {"well-known", false, ""},
        {" a b ", false, ""},
        {"", true, ""},
        {"  ", true, ""},
        {"x", true, "x"},
        {"a" + gbkCat, true, "a 猫"},  // a double-byte character is one letter
    };
    for (const auto& [word, spelled, said] : cases) {
        Speaker s;
        EXPECT_EQ(s.speaker->SpellWord(word), spelled) << word;
        if (spelled) {
            // For blank input this expects one empty utterance, not an empty list.
            EXPECT_EQ(s.chinese->spoken, std::vector<std::string>{said}) << word;
        } else {
            EXPECT_TRUE(s.chinese->spoken.empty()) << word;
        }
    }
}

TEST(WordSpeaker, StreamFormatCodes) {
    struct Case {
        std::int32_t code;
        std::optional<WaveFormat> format;
    };
    // The last two numbers follow from the first three: for code 35, 16 bits times 2 channels is 4
    // bytes a frame, and 44100 times 4 is 176400 bytes a second. Codes 3 and 40 lie just outside
    // the lowest and highest codes accepted here.
    const std::vector<Case> cases = {
        {4, WaveFormat{8000, 8, 1, 1, 8000}},
        {5, WaveFormat{8000, 8, 2, 2, 16000}},
        {6, WaveFormat{8000, 16, 1, 2, 16000}},
        {18, WaveFormat{16000, 16, 1, 2, 32000}},
        {22, WaveFormat{22050, 16, 1, 2, 44100}},
        {30, WaveFormat{32000, 16, 1, 2, 64000}},
        {35, WaveFormat{44100, 16, 2, 4, 176400}},
        {39, WaveFormat{48000, 16, 2, 4, 192000}},
        {-1, std::nullopt},
        {0, std::nullopt},
        {1, std::nullopt},
        {3, std::nullopt},
        {40, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StreamFormatToWave(c.code), c.format) << c.code;
        Speaker s;
        EXPECT_EQ(s.speaker->SetAudioFormat(c.code), c.format.has_value()) << c.code;
        EXPECT_EQ(s.chinese->format, c.format) << c.code;  // untouched when there is none
    }
    Speaker refusing;
    // Code 4 has a format, as the table shows, so the false below can come only from the voice
    // turning it down.
    refusing.chinese->acceptFormats = false;
    EXPECT_FALSE(refusing.speaker->SetAudioFormat(4));
}

TEST(WordSpeaker, RatesAndSpeeds) {
    Speaker s;
    s.speaker->SetChineseRate(-4);
    EXPECT_EQ(s.speaker->GetChineseRateRange(), (RateRange{-10, 10, -4}));
    s.speaker->SetEnglishSpeed(150);
    EXPECT_EQ(s.speaker->GetEnglishSpeedRange(), (RateRange{50, 250, 150}));
}

// Voice numbers start at 1, so 0 and 4 are both outside the three voices. A refused number leaves
// the earlier choice of 2 in place.
TEST(WordSpeaker, EnglishVoicesByIndex) {
    Speaker s;
    EXPECT_TRUE(s.speaker->SelectEnglishVoice(2));
    EXPECT_EQ(s.english->voice, 2);
    EXPECT_FALSE(s.speaker->SelectEnglishVoice(4));
    EXPECT_FALSE(s.speaker->SelectEnglishVoice(0));
    EXPECT_EQ(s.english->voice, 2);

    auto names = s.speaker->GetEnglishVoiceNames();
    std::vector<std::string> walked;
    for (const char* name = names.GetFirst(); name; name = names.GetNext()) {
        walked.emplace_back(name);
    }
    EXPECT_EQ(walked, s.english->names);
    auto again = s.speaker->GetEnglishVoiceNames();
    // Both sides are const char*, so this compares addresses and not text.
    EXPECT_EQ(again.GetFirst(), names.GetFirst());  // the same stored names, not new copies
}

TEST(WordSpeaker, SpeechTextReachesTheEnginesAsUtf8) {
    Speaker s;
    s.speaker->SpeakEnglish("apple");
    s.speaker->SpeakChinese(Utf8ToGbk("你好").value());
    // 0xFF cannot start a GBK character; it alone becomes U+FFFD and the text around it survives.
    s.speaker->SpeakChinese("bad \xFF byte");
    s.speaker->ReadMeaning(Utf8ToGbk("n. 苹果").value(), true);
    EXPECT_EQ(s.english->spoken, std::vector<std::string>{"apple"});
    EXPECT_EQ(s.chinese->spoken,
              (std::vector<std::string>{"你好", "bad \uFFFD byte", "名词 苹果"}));
}

TEST(WordSpeaker, EnglishErrorsCarryTheirCodes) {
    // Turns a call into its error code, or nullopt when nothing is thrown, so a missing exception
    // fails the comparison. Exceptions of other types pass through and fail the test.
    const auto codeOf = [](auto&& call) -> std::optional<std::int32_t> {
        try {
            call();
        } catch (const EngineError& error) {
            return error.Code();
        }
        return std::nullopt;
    };
    Speaker absent({"v"}, false);
    CWordSpeaker& a = *absent.speaker;
    // Selecting a voice without an engine reports false, unlike the calls below, which throw.
    EXPECT_FALSE(a.SelectEnglishVoice(1));
    EXPECT_FALSE(a.HasEnglishEngine());
    EXPECT_EQ(codeOf([&] { a.SpeakEnglish("x"); }), kErrorPointer);
    EXPECT_EQ(codeOf([&] { a.SetEnglishSpeed(100); }), kErrorPointer);
    EXPECT_EQ(codeOf([&] { a.GetEnglishSpeedRange(); }), kErrorPointer);
    EXPECT_EQ(codeOf([&] { a.GetEnglishVoiceNames(); }), kErrorPointer);
    EXPECT_EQ(static_cast<std::uint32_t>(kErrorPointer), 0x80004003u);

    Speaker failing;
    // Set after construction, so only the calls made from here on meet the failure.
    failing.english->failWith = kErrorFail;
    CWordSpeaker& f = *failing.speaker;
    EXPECT_EQ(codeOf([&] { f.SpeakEnglish("x"); }), kErrorFail);
    EXPECT_EQ(codeOf([&] { f.SetEnglishSpeed(100); }), kErrorFail);
    EXPECT_EQ(codeOf([&] { f.GetEnglishVoiceNames(); }), kErrorFail);
    // A failing English engine must not silence the Chinese voice.
    f.SpeakChinese("still speaks");
    EXPECT_EQ(failing.chinese->spoken.size(), 1u);
}

}  // namespace
}  // namespace verbamatic
