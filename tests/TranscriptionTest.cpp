#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "ArpabetToIpa.h"
#include "CmuTranscriber.h"
#include "GbkCodec.h"

namespace verbamatic {
namespace {

std::vector<std::string> Split(const std::string& phones) {
    std::istringstream stream(phones);
    std::vector<std::string> split;
    for (std::string phone; stream >> phone;) {
        split.push_back(phone);
    }
    return split;
}

TEST(ArpabetToIpa, EachPhoneInKKLetters) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"aa1", "ɑ"},  {"ae1", "æ"},  {"ah1", "ʌ"}, {"ah0", "ə"},  {"ax0", "ə"},  {"ao1", "ɔ"},
        {"aw1", "aʊ"}, {"ay1", "aɪ"}, {"eh1", "ɛ"}, {"er1", "ɝ"},  {"er0", "ɚ"},  {"ey1", "e"},
        {"ih1", "ɪ"},  {"iy1", "i"},  {"ow1", "o"}, {"oy1", "ɔɪ"}, {"uh1", "ʊ"},  {"uw1", "u"},
        {"b", "b"},    {"ch", "tʃ"},  {"d", "d"},   {"dh", "ð"},   {"f", "f"},    {"g", "ɡ"},
        {"hh", "h"},   {"jh", "dʒ"},  {"k", "k"},   {"l", "l"},    {"m", "m"},    {"n", "n"},
        {"ng", "ŋ"},   {"p", "p"},    {"r", "r"},   {"s", "s"},    {"sh", "ʃ"},   {"t", "t"},
        {"th", "θ"},   {"v", "v"},    {"w", "w"},   {"y", "j"},    {"z", "z"},    {"zh", "ʒ"},
        {"pau", ""},   {"", ""},
    };
    for (const auto& [phone, ipa] : cases) {
        EXPECT_EQ(ArpabetToIpa(Split(phone)), ipa) << phone;
    }
}

TEST(ArpabetToIpa, StressMarksBeforeTheSyllableSplitByMaximalOnset) {
    struct Case {
        const char* phones;
        const char* spelling;
        const char* ipa;
    };
    const std::vector<Case> cases = {
        {"k ae1 t", "cat", "kæt"},                            // one syllable: no mark
        {"dh ax0", "the", "ðə"},                              // unstressed AH is ə
        {"ax0 b ae1 n d ax0 n", "abandon", "əˈbændən"},       // n.d splits, b goes right
        {"eh1 k s t r ax0", "extra", "ˈɛkstrə"},              // s t r is one onset
        {"hh ae1 p iy0", "happy", "ˈhæpɪ"},                   // final unstressed -y is ɪ
        {"ih1 n f er0 m ey1 sh ax0 n", "information", "ˌɪnfɚˈmeʃən"},  // -tion draws the stress
        {"b l ae1 k b ao1 r d", "blackboard", "ˈblækˌbɔrd"},  // a compound keeps the first
        {"eh2 k s ax0 m ih0 n ey1 sh ax0 n", "", "ˌɛksəmɪˈneʃən"},  // the CMU set's own 2
        {"s ih0 k s t iy1 n", "sixteen", "sɪkˈstin"},         // "st" begins a syllable, "kst" not
        {"ah1 n d er0 s t ae1 n d", "understand", "ˌʌndɚˈstænd"},
        {"s t r eh1 ng k th", "strength", "strɛŋkθ"},
        {"b er1 d", "bird", "bɝd"},
        {"m y uw1 z ih0 k", "music", "ˈmjuzɪk"},
        {"s ih1 ng ax0 r", "singer", "ˈsɪŋər"},               // ŋ never begins a syllable
        {"ax0 f r ey0", "affray", "əˈfre"},                   // no stress: the first full vowel
        // unstressed ɚ before a vowel: ə, and the r begins the next syllable
        {"ae1 k y er0 ax0 s iy0", "accuracy", "ˈækjərəsɪ"},
        {"ae0 d v eh1 n ch er0 er0", "adventurer", "ædˈvɛntʃərɚ"},
        {"s t er1 ih0 ng", "stirring", "ˈstɝɪŋ"},             // a stressed one stays ɝ
        // -ire and -our are one syllable with an r, -ower and -ier two; ʊ takes its r always
        {"f ay1 er0", "fire", "faɪr"},
        {"ih0 n t ay1 er0", "entire", "ɪnˈtaɪr"},
        {"aw1 er0 z", "ours", "aʊrz"},
        {"f l aw1 er0", "flower", "ˈflaʊɚ"},
        {"ae0 b jh uh1 er0", "abjure", "æbˈdʒʊr"},
        // ə and a glide after ch, jh, sh, zh, y is ʊ; after other consonants the glide stays
        {"ae1 k ch ax0 w ax0 l", "actual", "ˈæktʃʊəl"},
        {"ih0 v ae1 k y ax0 w ey1 sh ax0 n", "evacuation", "ɪˌvækjʊˈeʃən"},
        {"hh ae1 th ax0 w ey1", "hathaway", "ˈhæθəˌwe"},
        {"ax0 w ey1", "away", "əˈwe"},
        // the last of several stresses is primary with two syllables or more after it, or
        // before an ending that draws the stress
        {"ih1 n ae1 k y er0 ax0 t", "inaccurate", "ˌɪˈnækjərət"},
        {"f ah1 n d ax0 m eh1 n t ax0 l", "fundamental", "ˌfʌndəˈmɛntəl"},
        {"ao1 r g ax0 n ay1 z", "organize", "ˈɔrɡəˌnaɪz"},
        {"ah1 n f eh1 r", "unfair", "ˌʌnˈfɛr"},
        {"y uw1 n ax0 f ao1 r m", "uniform", "ˈjunəˌfɔrm"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ArpabetToIpa(Split(c.phones), c.spelling), c.ipa) << c.phones;
    }
    const auto syllables = SplitSyllables(Split("ax0 b ae1 n d ax0 n"));
    ASSERT_EQ(syllables.size(), 3u);
    EXPECT_EQ(syllables[1], (std::vector<std::string>{"b", "ae", "n"}));
}

TEST(CmuTranscriber, LooksUpLowerCaseWordsPhrasesAndUnknownWords) {
    const CCmuTranscriber transcriber;
    struct Case {
        std::string word;
        std::string ipa;  // empty: no transcription; "*": any, as long as there is one
    };
    const std::vector<Case> cases = {
        {"abandon", "əˈbændən"},
        {"Abandon", "əˈbændən"},  // looked up in lower case, as the lexicon holds it
        {"ABANDON", "əˈbændən"},
        {"look after", "lʊk ˈæftɚ"},
        {"well-known", "wɛl-non"},
        {"don't", "dɑnt"},
        {"DVD", "ˌdiˌviˈdi"},  // no vowel to say: letter by letter
        {"to", "tə"},          // the lexicon's vowels without a stress digit are vowels too
        {"in", "ɪn"},
        {"hmm", "hm"},         // a sound drawn out, not letters
        {"zbrplokt", "*"},  // not in the lexicon: letter-to-sound
        {"123", ""},
        {"...!?", ""},
        {"", ""},
        {*Utf8ToGbk("放弃"), ""},
        {"caf\xC3\xA9", "*"},  // UTF-8 é left out: "caf"
        {std::string(300, 'a') + "bc", "*"},
    };
    for (const Case& c : cases) {
        const std::string ipa = transcriber.Transcribe(c.word);
        if (c.ipa == "*") {
            EXPECT_FALSE(ipa.empty()) << c.word;
        } else {
            EXPECT_EQ(ipa, c.ipa) << c.word;
        }
    }
}

// Playback, the card and dictation look words up on their own threads at once.
TEST(CmuTranscriber, ThreadsLookingUpTogetherGetWhatOneGetsAlone) {
    const std::vector<std::string> words = {"abandon", "information", "zbrplokt", "look after",
                                            "blackboard", "Sixteen", "necessary", "quixotic"};
    std::vector<std::string> alone;
    {
        const CCmuTranscriber fresh;
        for (const std::string& word : words) {
            alone.push_back(fresh.Transcribe(word));
        }
    }
    const CCmuTranscriber shared;
    std::vector<std::vector<std::string>> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results) {
        threads.emplace_back([&] {
            for (int round = 0; round < 20; ++round) {
                for (const std::string& word : words) {
                    result.push_back(shared.Transcribe(word));
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const auto& result : results) {
        for (std::size_t i = 0; i < result.size(); ++i) {
            EXPECT_EQ(result[i], alone[i % words.size()]);
        }
    }
}

}  // namespace
}  // namespace verbamatic
