#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>
#include <thread>

#include "ArpabetToIpa.h"
#include "CardTranscriptions.h"
#include "CmuTranscriber.h"
#include "DerivedForms.h"
#include "GbkCodec.h"
#include "GuessRepairs.h"
#include "PartOfSpeech.h"
#include "StressByEnding.h"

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
        // a Latin verb's stem draws it too, but not a compound's last word
        {"ae1 p r ih0 hh eh1 n d", "apprehend", "ˌæprɪˈhɛnd"},
        {"ih1 n d ih0 p eh1 n d ax0 n s", "independence", "ˌɪndɪˈpɛndəns"},
        {"eh1 n t er0 t ey1 n", "entertain", "ˌɛntɚˈten"},
        {"g er1 l f r eh1 n d", "girlfriend", "ˈɡɝlˌfrɛnd"},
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
        // KK details: s kept before m n l w f after a short vowel (not before a stop, not after
        // ə); ær where a is spelt; ɪ before r; ɪ in KK's ɪ endings; a primary stress always
        {"d ih0 s m ih1 s", "dismiss", "dɪsˈmɪs"},
        {"m ih0 s l iy1 d", "mislead", "mɪsˈlid"},
        {"m ih0 s t ey1 k", "mistake", "mɪˈstek"},
        {"ax0 s l iy1 p", "asleep", "əˈslip"},
        {"m eh1 r iy0", "marry", "ˈmærɪ"},
        {"m eh1 r iy0", "merry", "ˈmɛrɪ"},
        {"v eh1 r iy0", "vary", "ˈvɛrɪ"},
        {"n eh2 s ax0 s eh1 r ax0 l iy0", "necessarily", "ˌnɛsəˈsɛrəlɪ"},
        {"ch eh1 r ih0 t iy0", "charity", "ˈtʃærɪtɪ"},
        {"t iy1 r", "tear", "tɪr"},
        {"p eh1 s ax0 m ax0 s t", "pessimist", "ˈpɛsəmɪst"},
        {"g uh1 d n ax0 s", "goodness", "ˈɡʊdnɪs"},
        {"p r eh1 z ax0 d eh1 n t", "president", "ˈprɛzəˌdɛnt"},
        {"r eh1 p r ih0 z eh1 n t", "represent", "ˌrɛprɪˈzɛnt"},
        {"t ax0 d ax0", "toda", "ˈtədə"},
        {"g r ae1 jh ax0 w ey0 t", "graduate", "ˈɡrædʒʊˌet"},  // a verb's -ate
        {"ih0 k s p ae1 n ch ax0 n", "expansion", "ɪkˈspænʃən"},  // no t of the lexicon's
        {"v eh1 n ch er0", "venture", "ˈvɛntʃɚ"},
        // an unstressed i inside a word is ɪ as at its end; the first syllable keeps its i
        {"eh1 n iy0 b ax0 d iy0", "anybody", "ˈɛnɪbədɪ"},
        {"s eh2 m iy0 s er1 k y ax0 l er0", "semicircular", "ˌsɛmɪˈsɝkjəlɚ"},
        {"r iy0 s ay1 k ax0 l", "recycle", "riˈsaɪkəl"},
        {"s ih1 r iy0 ax0 s", "serious", "ˈsɪrɪəs"},    // before a vowel
        {"jh iy0 aa1 g r ax0 f iy0", "geography", "dʒɪˈɑɡrəfɪ"},
        {"r iy0 ow1 p ax0 n", "reopen", "riˈopən"},      // re- "again" is the caller's
        {"d iy1 k r iy0 s", "decrease", "ˈdikris"},      // the last syllable keeps its i
        {"m eh1 r iy0 d", "married", "ˈmærɪd"},          // but for -ied
        // more of KK's ɪ endings: -ical, -is, -iff, -ip, -ite, -ege, -ace
        {"m ax0 th aa1 d ax0 k ax0 l", "methodical", "məˈθɑdɪkəl"},
        {"k ax0 th aa1 r s ax0 s", "catharsis", "kəˈθɑrsɪs"},
        {"p aa1 n t ax0 f", "pontiff", "ˈpɑntɪf"},
        {"t uw1 l ax0 p", "tulip", "ˈtulɪp"},
        {"aa1 p ax0 z ax0 t", "opposite", "ˈɑpəzɪt"},
        {"p r ih1 v l ax0 jh", "privilege", "ˈprɪvlɪdʒ"},
        {"p ae1 l ax0 s", "palace", "ˈpælɪs"},
        // -uous where the lexicon keeps only a glide of the u; a glide after a vowel stays
        {"s ih1 n w ax0 s", "sinuous", "ˈsɪnjuəs"},
        {"ah1 ng ch w ax0 s", "unctuous", "ˈʌŋtʃuəs"},
        {"k ax0 n t ih1 n y uw0 ax0 s", "continuous", "kənˈtɪnjuəs"},
        // unstressed ex- before a vowel is ɪɡz; a stressed one keeps its ks
        {"ih0 k s ae1 s p er0 ey2 t", "exasperate", "ɪɡˈzæspəˌret"},
        {"eh1 k s ax0 d ax0 s", "exodus", "ˈɛksədəs"},
        {"ih0 k s p ae1 n d", "expand", "ɪkˈspænd"},
        // the prefix un- keeps its ʌ unstressed; until and unless have no prefix
        {"ax0 n k ah1 m f er0 t ax0 b ax0 l", "uncomfortable", "ʌnˈkʌmfɚtəbəl"},
        {"ah0 n iy1 v ax0 n", "uneven", "ʌˈnivən"},
        {"ax0 n t ih1 l", "until", "ənˈtɪl"},
        {"ax0 n l eh1 s", "unless", "ənˈlɛs"},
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
        {"look after", "ˈlʊk ˈæftɚ"},
        {"well-known", "ˈwɛl ˈnon"},
        {"don't", "dont"},
        {"DVD", "ˌdiˌviˈdi"},  // no vowel to say: letter by letter
        {"to", "tə"},          // the lexicon's vowels without a stress digit are vowels too
        {"in", "ɪn"},
        {"hmm", "hm"},         // a sound drawn out, not letters
        {"zbrplokt", "*"},  // not in the lexicon: letter-to-sound
        {"123", "ˈwʌn ˈhʌndrəd ˈtwɛntɪ ˈθri"},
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

namespace verbamatic {
namespace {

std::string Gbk(const char* utf8) {
    return Utf8ToGbk(utf8).value_or("");
}

TEST(PartOfSpeech, TheMeaningsFirstMarkCounts) {
    const std::vector<std::pair<const char*, PartOfSpeech>> cases = {
        {"n. 小船；轮船 v. 划船", PartOfSpeech::Noun},
        {"v. 收集", PartOfSpeech::Verb},
        {"vt. 邀请", PartOfSpeech::Verb},
        {"vi. 撒谎", PartOfSpeech::Verb},
        {" adj. 清洁的 v. 使干净", PartOfSpeech::Adjective},
        {"a. 活的", PartOfSpeech::Adjective},
        {"ADV. 完全地", PartOfSpeech::Adverb},
        {"n&v. 记录", PartOfSpeech::Noun},
        {"v&n. 记录", PartOfSpeech::Verb},
        {"prep. 在...之上", PartOfSpeech::Other},
        {"aux. 做", PartOfSpeech::Verb},
        {"(pl.) 孩子们", PartOfSpeech::Noun},
        {"苹果", PartOfSpeech::None},
        {"", PartOfSpeech::None},
        {"be fond of ...", PartOfSpeech::None},  // no word of a phrase is a mark
        {"etc. 等等 n. 物", PartOfSpeech::Noun},
        {"canal n. 运河", PartOfSpeech::Noun},   // "n" inside a word is no mark
    };
    for (const auto& [meaning, part] : cases) {
        EXPECT_EQ(FirstPartOfSpeech(Gbk(meaning)), part) << meaning;
    }
    EXPECT_EQ(MeaningParts(Gbk("n. 小船；轮船 v. 划船")),
              (std::vector<std::string>{Gbk("n. 小船；轮船 "), Gbk("v. 划船")}));
    EXPECT_EQ(MeaningParts(Gbk("n&v. 记录")), (std::vector<std::string>{Gbk("n&v. 记录")}));
}

struct ItemCase {
    const char* word;
    const char* meaning;  // UTF-8, made GBK for the call
    const char* ipa;
};

void ExpectItems(const CCmuTranscriber& transcriber, const std::vector<ItemCase>& cases) {
    for (const ItemCase& c : cases) {
        EXPECT_EQ(transcriber.TranscribeItem(c.word, Gbk(c.meaning)).ipa, c.ipa)
            << c.word << " " << c.meaning;
    }
}

TEST(CmuTranscriber, TheFirstPartOfSpeechChoosesTheLexiconsEntry) {
    ExpectItems(CCmuTranscriber(), {
        {"collect", "v. 收集", "kəˈlɛkt"},
        {"collect", "adj. 由受话人付费的", "ˈkʌlɛkt"},
        {"invite", "vt. 邀请", "ɪnˈvaɪt"},
        {"invite", "n. 邀请", "ˈɪnvaɪt"},
        {"refuse", "v. 拒绝", "rəˈfjuz"},
        {"record", "vt. 记录", "rəˈkɔrd"},
        {"record", "n. 记录", "ˈrɛkɚd"},
        {"present", "v. 赠送", "priˈzɛnt"},
        {"present", "adj. 出席的", "ˈprɛzənt"},
        {"object", "vi. 反对", "əbˈdʒɛkt"},
        {"project", "v. 投射", "prəˈdʒɛkt"},
        {"close", "adj. 近的", "klos"},
        {"close", "v. 关闭", "kloz"},
        {"use", "n. 用途", "jus"},
        {"use", "v. 使用", "juz"},
        {"house", "vt. 给...房子住", "haʊz"},
        // a verb's -ate is ˌet, an adjective's ət; a word that is only a verb needs no mark
        {"articulate", "v. 清楚地说", "ɑrˈtɪkjəˌlet"},
        {"articulate", "adj. 善于表达的", "ɑrˈtɪkjələt"},
        {"moderate", "v. 缓和", "ˈmɑdəˌret"},
        {"moderate", "adj. 适度的", "ˈmɑdərət"},
        {"simulate", "", "ˈsɪmjəˌlet"},
        {"collect", "", "ˈkʌlɛkt"},       // no mark: the lexicon's first entry
        {"collect", "prep. 奇怪", "ˈkʌlɛkt"},  // a mark the lexicon keeps nothing under
    });
}

TEST(CmuTranscriber, HeteronymsTheLexiconHoldsOnceComeFromTheTable) {
    ExpectItems(CCmuTranscriber(), {
        {"lead", "n. 铅", "lɛd"},
        {"lead", "n. 领导；铅", "lid"},
        {"lead", "v. 带领", "lid"},
        {"read", "v. 读", "rid"},
        {"read", "adj. 博学的", "rɛd"},
        {"wound", "n. 伤口", "wund"},
        {"wound", "v. 缠绕（wind的过去式）", "waʊnd"},
        {"bow", "n. 弓", "bo"},
        {"bow", "v. 鞠躬", "baʊ"},
        {"row", "n. 排", "ro"},
        {"row", "n. 争吵", "raʊ"},
        {"tear", "v. 撕", "tɛr"},
        {"tear", "n. 撕裂处", "tɛr"},
        {"live", "adj. 活的", "laɪv"},
        {"live", "v. 居住", "lɪv"},
        {"wind", "n. 风", "wɪnd"},
        {"wind", "v. 缠绕", "waɪnd"},
        {"minute", "adj. 微小的", "maɪˈnut"},
        {"does", "v. 做", "dʌz"},
        {"Lead", "n. 铅", "lɛd"},  // as written at the start of a line
    });
}

TEST(CmuTranscriber, TheLexiconsPlainlyWrongEntriesAreSaidAsDictionariesHaveThem) {
    ExpectItems(CCmuTranscriber(), {
        {"tissue", "n. 组织", "ˈtɪʃu"},
        {"doorknob", "n. 门把手", "ˈdɔrˌnɑb"},
        {"thereof", "adv. 其中", "ðɛˈrʌv"},
        {"certificate", "n. 证书", "sɚˈtɪfəkət"},
        {"telepathy", "n. 心灵感应", "təˈlɛpəθɪ"},
        {"horizontal", "adj. 水平的", "ˌhɔrəˈzɑntəl"},
        {"conduct", "n. 行为", "ˈkɑnˌdʌkt"},
        {"conduct", "v. 实施", "kənˈdʌkt"},
        // -acious is eʃəs wherever the lexicon says æ
        {"sagacious", "adj. 睿智的", "sɑˈɡeʃəs"},
        {"rapacious", "adj. 贪婪的", "rəˈpeʃəs"},
        {"gracious", "adj. 亲切的", "ˈɡreʃəs"},  // already so
    });
}

TEST(CmuTranscriber, FormsTheLexiconMisses) {
    ExpectItems(CCmuTranscriber(), {
        // contractions
        {"don't", "", "dont"},
        {"won't", "", "wont"},
        {"I'm", "", "aɪm"},
        {"they're", "", "ðɛr"},
        {"didn't", "", "ˈdɪdn̩t"},
        // abbreviations in capitals, letter by letter, the last letter stressed
        {"CEO", "n. 首席执行官", "ˌsiˌiˈo"},
        {"DNA", "", "ˌdiˌɛnˈe"},
        {"IQ", "", "ˌaɪˈkju"},
        {"HTML", "", "ˌetʃˌtiˌɛmˈɛl"},
        {"NASA", "", "ˈnæsə"},          // read as a word
        {"ABANDON", "v. 放弃", "əˈbændən"},  // a word written large
        {"appal", "v. 使惊骇", "əˈpɔl"},      // British spelling, said as the American
        // digits as words
        {"3D", "", "ˌθriˈdi"},
        {"MP3", "", "ˌɛmˌpiˈθri"},
        {"21st", "", "ˈtwɛntɪ ˈfɝst"},
        {"7", "", "ˈsɛvən"},
        // phrases and hyphenated words, word by word, each with its stress
        {"well-known", "adj. 著名的", "ˈwɛl ˈnon"},
        {"look after sb.", "照顾", "ˈlʊk ˈæftɚ"},
        {"a lot of", "", "ə ˈlɑt ʌv"},
        {"ice-cream", "", "ˈaɪs ˈkrim"},
        // British spellings said as the American ones
        {"colour", "n. 颜色", "ˈkʌlɚ"},
        {"centre", "n. 中心", "ˈsɛntɚ"},
        {"litre", "n. 升", "ˈlitɚ"},
        {"realise", "v. 实现", "ˈriˌlaɪz"},
        {"travelled", "", "ˈtrævəld"},
        {"tyre", "", "taɪr"},
        {"programme", "", "ˈproˌɡræm"},
        {"neighbourhood", "", "ˈnebɚˌhʊd"},
        {"four", "", "fɔr"},      // not a British "for"
        {"filled", "", "fɪld"},   // not a British "filed"
        // built of a known word the rules would lose
        {"roughness", "", "ˈrʌfnɪs"},
        {"wingless", "", "ˈwɪŋlɪs"},
        {"unselfish", "", "ʌnˈsɛlfɪʃ"},
        {"business", "", "ˈbɪznɪs"},  // no busy-ness
        // a Latin prefix's unstressed i is ɪ; re- before a word of its own keeps i
        {"prevention", "", "prɪˈvɛnʃən"},
        {"repository", "", "rɪˈpɑzəˌtɔrɪ"},
        {"recycle", "", "riˈsaɪkəl"},
        {"reality", "", "rɪˈælətɪ"},
        {"reopen", "", "riˈopən"},
        {"preparedness", "", "prɪˈpɛrdnɪs"},  // the known word's prefix too
    });
}

TEST(StressByEnding, LatinEndingsPutTheStressWhereEnglishHasIt) {
    struct Case {
        const char* word;
        const char* guess;  // flite's letter-to-sound phones
        const char* ipa;    // empty: the guess is left as it is
    };
    const std::vector<Case> cases = {
        {"consecrate", "k ax0 n s ax0 k r ey1 t", "ˈkɑnsəˌkret"},
        {"subjugate", "s ax0 b jh ax0 g ey1 t", "ˈsʌbdʒəˌɡet"},
        {"effeminate", "ih0 f ih0 m ax0 n ey1 t", "ɪˈfɛməˌnet"},
        {"urbanity", "er0 b ax0 n ax0 t iy0", "ɚˈbænətɪ"},
        {"sagacity", "s aa0 g ax0 s ax0 t iy0", "sɑˈɡæsətɪ"},
        {"platitude", "p l ax0 t ax0 t uw1 d", "ˈplætəˌtud"},
        {"irresolute", "ih0 r ax0 s ax0 l uw1 t", "ɪˈrɛsəˌlut"},
        {"valediction", "v aa0 l ax0 d ih1 k sh ax0 n", "ˌvæləˈdɪkʃən"},  // a secondary stress
        {"premonition", "p r iy0 m ax0 n ih1 sh ax0 n", ""},
        {"inebriate", "ih0 n ax0 b r ax0 ey1 t", ""},   // -iate: not the third from the end
        {"dominate", "d aa1 m ax0 n ey1 t", ""},        // already so
        {"create", "k r iy0 ey1 t", ""},                // two syllables
        {"coagulate", "k ow0 g y ax0 l ey1 t", ""},     // oa: the vowels do not match one by one
        {"organize", "ao1 r g ax0 n ay2 z", ""},
        // the vowel before -ity short, as the spelling gives it
        {"vivacity", "v ax0 v ey1 s ax0 t iy0", "vəˈvæsətɪ"},
        {"divinity", "d ih0 v ay1 n ax0 t iy0", "dɪˈvɪnətɪ"},
        {"rarity", "r ey1 r ax0 t iy0", ""},  // r colours it
        // -ic and -ical: the syllable before them, with r after its vowel said apart
        {"folkloric", "f ow1 k l er0 ih0 k", "ˌfoˈklɔrɪk"},
        {"soporific", "s ow1 p ao1 r ax0 f ih0 k", "ˌsoˌpɔˈrɪfɪk"},
        {"tectonical", "t eh1 k t ax0 n ih0 k ax0 l", "ˌtɛkˈtɑnɪkəl"},
        {"rhetoric", "r eh1 t er0 ih0 k", ""},  // one of the few stressed earlier
        // -ence, -ance, -ent, -ant: a heavy syllable before them takes the stress, else the one
        // before that
        {"effulgence", "eh1 f ax0 l jh ax0 n s", "ˌɛˈfʌldʒəns"},
        {"remonstrance", "r ih0 m ax0 n s t r aa1 n s", "rɪˈmɑnstrəns"},
        {"munificence", "m y uw1 n ax0 f ax0 s ax0 n s", "ˌmjuˈnɪfəsəns"},
        {"elephant", "eh1 l ax0 f ax0 n t", ""},                // already so
        {"coherent", "k ow0 hh ih1 r ax0 n t", ""},             // a vowel before r
        {"development", "d ih0 v eh1 l ax0 p m ax0 n t", ""},  // -ment keeps its word's
        {"convenient", "k ax0 n v iy1 n y ax0 n t", ""},        // -ient
        // a tense vowel stressed before -ity, wherever the stress was, is short
        {"pertinacity", "p er1 t ax0 n ey1 s ih0 t iy0", "ˌpɝtəˈnæsɪtɪ"},
        // -tial, -cious and the like: the syllable before, Latin's long vowel before one
        // consonant
        {"pestilential", "p eh1 s t ax0 l eh0 n sh ax0 l", "ˌpɛstəˈlɛnʃəl"},
        {"ostentatious", "aa1 s t ax0 n t ax0 sh ax0 s", "ˌɑstənˈteʃəs"},
        {"artificial", "aa1 r t ax0 f ax0 sh ax0 l", "ˌɑrtəˈfɪʃəl"},  // i stays short
        // -nym: the third syllable from the end
        {"antonym", "aa0 n t ax0 n ih1 m", "ˈæntəˌnɪm"},
        {"homonym", "hh ow0 m ow1 n ih1 m", "ˈhɑməˌnɪm"},
    };
    for (const Case& c : cases) {
        const auto phones = StressedByEnding(c.word, Split(c.guess));
        EXPECT_EQ(phones ? ArpabetToIpa(*phones, c.word) : "", c.ipa) << c.word;
    }
}

TEST(StressByEnding, BeIsNeverStressedInAWordOfTwoSyllables) {
    struct Case {
        const char* word;
        const char* guess;
        const char* ipa;  // empty: left as it is
    };
    const std::vector<Case> cases = {
        {"beseech", "b eh1 s iy1 ch", "bɪˈsitʃ"},
        {"bestride", "b eh1 s t r ay1 d", "bɪˈstraɪd"},
        {"belay", "b eh1 l ey1", "bɪˈle"},
        {"bevel", "b eh1 v ax0 l", ""},        // no full vowel after: no prefix
        {"belly", "b eh1 l iy0", ""},          // a doubled consonant, and happy's y
        {"benzene", "b eh0 n z iy1 n", ""},    // two consonants: no prefix
        {"bedouin", "b eh1 d uw0 ih0 n", ""},  // three syllables
    };
    for (const Case& c : cases) {
        const auto phones = StressedAfterBe(c.word, Split(c.guess));
        EXPECT_EQ(phones ? ArpabetToIpa(*phones, c.word) : "", c.ipa) << c.word;
    }
}

TEST(GuessRepairs, SlipsTheSpellingContradictsArePutRight) {
    struct Case {
        const char* word;
        const char* guess;  // flite's letter-to-sound phones
        const char* ipa;    // empty: left as it is
    };
    const std::vector<Case> cases = {
        // qu before a vowel has its w
        {"antiquary", "ae1 n t iy1 k eh1 r iy0", "ˈænˌtiˌkwɛrɪ"},
        {"antiquarian", "ae1 n t iy1 k eh1 r iy0 ax0 n", "ˌænˌtiˈkwɛrɪən"},
        {"mosque", "m aa1 s k", ""},               // -que
        {"croquet", "k r ow0 k ey1", ""},          // -quet
        {"sequoia", "s ih0 k w oy1 ax0", ""},      // already
        // -ice after an earlier stress is ɪs
        {"orifice", "ao1 r ax0 f ay1 s", "ˈɔrəfɪs"},
        {"entice", "eh0 n t ay1 s", ""},           // stressed itself
        // au is ɔ
        {"bedaub", "b eh0 d aw1 b", "bɛˈdɔb"},
        {"auspice", "aw1 s p ay1 s", "ˈɔspɪs"},
        {"laugh", "l ae1 f", ""},                  // no aʊ to put right
        {"outlaugh", "aw1 t l aw1 f", ""},         // ou may be the aʊ
        // a Latin prefix's doubled consonant is said once
        {"aggregation", "ae1 g g r ax0 g ey1 sh ax0 n", "ˌæɡrəˈɡeʃən"},
        {"unnamed", "ah0 n n ey1 m d", ""},        // un- keeps both
        {"bookkeeper", "b uh1 k k iy1 p er0", ""},  // no Latin prefix
        // -uity's u is a stressed syllable of its own
        {"vacuity", "v ae1 k ax0 t iy0", "ˌvæˈkjuətɪ"},
        {"perspicuity", "p er0 s p iy1 k ax0 t iy0", "pɚspɪˈkjuətɪ"},
        {"gratuity", "g r ax0 t uw1 ih0 t iy0", ""},  // already
        // a vowel and r said once
        {"semiarid", "s eh2 m iy0 eh1 er0 ih0 d", "ˌsɛmɪˈærɪd"},  // a's æ before r
        {"sugarlike", "sh uh1 g aa2 er0 l ay2 k", "ˈʃʊɡɚˌlaɪk"},
        {"einkorn", "ay1 n k ao1 er0 n", "ˈaɪnˌkɔrn"},  // a stressed ɔr
        {"layer", "l ey1 er0", ""},                     // eɪ and ɚ are two sounds
        // -cheon and -geon one weak syllable
        {"escutcheon", "eh0 s k ax0 ch iy0 ax0 n", "ˈɛskətʃən"},
        {"burgeon", "b er1 jh n", "ˈbɝdʒən"},
        // -ager and -eger after a consonant: dʒ
        {"forager", "f ao1 r ax0 g er0", "ˈfɔrədʒɚ"},
        {"integer", "ih1 n t ax0 g er0", "ˈɪntədʒɚ"},
        {"meager", "m iy1 g er0", ""},
        // z before a voiceless consonant is s
        {"abscond", "ae1 b z k ax0 n d", "ˈæbskənd"},
        // a last -all is ɔl, stressed after a Latin prefix
        {"appall", "ae1 p ax0 l", "əˈpɔl"},
        {"catchall", "k ae1 ch ax0 l", "ˈkætʃɔl"},
        {"install", "ih0 n s t ao1 l", ""},  // already
    };
    for (const Case& c : cases) {
        const auto phones = RepairedGuess(c.word, Split(c.guess));
        EXPECT_EQ(phones ? ArpabetToIpa(*phones, c.word) : "", c.ipa) << c.word;
    }
}

TEST(StressByEnding, AVerbsAteIsSaidInFull) {
    struct Case {
        const char* word;
        const char* phones;
        const char* ipa;  // empty: left as it is
    };
    const std::vector<Case> cases = {
        {"simulate", "s ih1 m y ax0 l ax0 t", "ˈsɪmjəˌlet"},
        {"intoxicate", "ih0 n t aa1 k s ax0 k ih0 t", "ɪnˈtɑksəˌket"},
        {"explicate", "ih0 k s p l ax0 k ax0 t", ""},  // no primary stress for the -ate to leave
        {"slate", "s l ey1 t", ""},                    // not weak
    };
    for (const Case& c : cases) {
        const auto phones = VerbAte(c.word, Split(c.phones));
        EXPECT_EQ(phones ? ArpabetToIpa(*phones, c.word) : "", c.ipa) << c.word;
    }
}

// A few known words in the CMU set, the verbs marked.
std::optional<std::vector<std::string>> SmallStems(const std::string& word, PartOfSpeech part) {
    struct Stem {
        const char* phones;
        bool verb;
    };
    static const std::map<std::string, Stem> kStems = {
        {"rough", {"r ah1 f", false}},
        {"wing", {"w ih1 ng", true}},
        {"happy", {"hh ae1 p iy0", false}},
        {"busy", {"b ih1 z iy0", true}},
        {"gentle", {"jh eh1 n t ax0 l", false}},
        {"hole", {"hh ow1 l", true}},
        {"accidental", {"ae2 k s ax0 d eh1 n t ax0 l", false}},
        {"practical", {"p r ae1 k t ih0 k ax0 l", false}},
        {"hydroponic", {"hh ay2 d r ax0 p aa1 n ih0 k", false}},
        {"marked", {"m aa1 r k t", false}},
        {"quantify", {"k w aa1 n t ax0 f ay1", true}},
        {"govern", {"g ah1 v er0 n", true}},
        {"supple", {"s ah1 p ax0 l", true}},
        {"cap", {"k ae1 p", true}},
        {"prefer", {"p r ih0 f er1", true}},
        {"selfish", {"s eh1 l f ih0 sh", false}},
        {"chemical", {"k eh1 m ih0 k ax0 l", false}},
        {"graph", {"g r ae1 f", true}},
        {"ionize", {"ay1 ax0 n ay1 z", true}},
        {"aster", {"ae1 s t er0", false}},
        {"conformist", {"k ax0 n f ao1 r m ih0 s t", false}},
    };
    const auto stem = kStems.find(word);
    if (stem == kStems.end() || (part == PartOfSpeech::Verb && !stem->second.verb)) {
        return std::nullopt;
    }
    return Split(stem->second.phones);
}

TEST(DerivedForms, AKnownWordKeepsItsSoundsAndStressWithARegularEndingOrBeginning) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"roughness", "ˈrʌfnɪs"},
        {"wingless", "ˈwɪŋlɪs"},
        {"happiness", "ˈhæpɪnɪs"},        // y as i, said ɪ
        {"happily", "ˈhæpəlɪ"},
        {"gently", "ˈdʒɛntlɪ"},            // -le and -ly share the l
        {"accidentally", "ˌæksəˈdɛntəlɪ"},  // one l said
        {"practically", "ˈpræktɪklɪ"},
        {"hydroponically", "ˌhaɪdrəˈpɑnɪklɪ"},
        {"markedly", "ˈmɑrkɪdlɪ"},          // -ed a syllable before -ly
        {"quantifiable", "ˈkwɑntəˌfaɪəbəl"},  // the verb's own stress kept
        {"government", "ˈɡʌvɚnmənt"},
        {"unselfish", "ʌnˈsɛlfɪʃ"},
        {"geochemical", "ˌdʒioˈkɛmɪkəl"},
        {"nonconformist", "ˌnɑnkənˈfɔrmɪst"},
        // not built so: none
        {"business", ""},
        {"holy", ""},
        {"capable", ""},      // no verb of two syllables
        {"supplement", ""},
        {"preferable", ""},   // the stress moves
        {"photograph", ""},   // a combining form before a short word: a compound
        {"unionize", ""},
        {"disaster", ""},
        {"zbrplokt", ""},
    };
    for (const auto& [word, ipa] : cases) {
        const auto phones = DerivedPhones(word, SmallStems);
        EXPECT_EQ(phones ? ArpabetToIpa(*phones, word) : "", ipa) << word;
    }
}

// A dictionary of a few words in WordNet's layout.
class SmallDictionary : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = std::filesystem::temp_directory_path() /
                   ("verbamatic-wordnet-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        std::ofstream(m_folder / "index.noun") << "  1 licence line\nexperiment n 1 1\n"
                                                  "carry_over n 1\nhope n 1\n";
        std::ofstream(m_folder / "index.verb") << "stop v 1\ncarry v 1\n";
        std::ofstream(m_folder / "verb.exc") << "went go\n";
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    std::filesystem::path m_folder;
};

TEST_F(SmallDictionary, KnowsLemmasIrregularAndRegularForms) {
    const CDictionaryWords words(m_folder);
    EXPECT_TRUE(words.IsAvailable());
    for (const char* known : {"experiment", "experiments", "hope", "hoped", "hoping", "stop",
                              "stopped", "stopping", "carries", "carried", "went"}) {
        EXPECT_TRUE(words.Knows(known)) << known;
    }
    for (const char* unknown : {"blockchain", "carry_over", "carry over", "ed", "s", ""}) {
        EXPECT_FALSE(words.Knows(unknown)) << unknown;
    }
    EXPECT_FALSE(CDictionaryWords(m_folder / "missing").IsAvailable());
}

TEST_F(SmallDictionary, OnlyWordsNoDictionaryKnowsAreGuesses) {
    const CDictionaryWords words(m_folder);
    const CCmuTranscriber transcriber(words);
    struct Case {
        const char* word;
        bool guessed;
    };
    for (const Case& c : std::vector<Case>{
             {"collect", false},        // in flite's lexicon
             {"experiment", false},     // left out of it, but a dictionary word
             {"experimented", false},   // and its forms
             {"blockchain", true},      // made up by the rules
             {"look blockchain", true},  // a phrase with a guess in it
             {"CEO", false},            // spelt out
             {"don't", false},
             {"dvd", false},
         }) {
        const Transcription made = transcriber.TranscribeItem(c.word, {});
        EXPECT_FALSE(made.ipa.empty()) << c.word;
        EXPECT_EQ(made.guessed, c.guessed) << c.word << " " << made.ipa;
    }
    // Without a dictionary nothing can be told for a guess.
    const CDictionaryWords none(m_folder / "missing");
    EXPECT_FALSE(CCmuTranscriber(none).TranscribeItem("blockchain", {}).guessed);
}

}  // namespace
}  // namespace verbamatic

namespace verbamatic {
namespace {

TEST(CardTranscriptions, TheFirstMeaningsAndAnotherPartOfSpeechSaidOtherwise) {
    const CCmuTranscriber transcriber;
    struct Case {
        const char* word;
        std::vector<const char*> meanings;  // UTF-8
        std::vector<std::pair<std::string, std::string>> shown;  // mark, IPA
    };
    const std::vector<Case> cases = {
        {"record", {"n. 记录 v. 录音"}, {{"n.", "ˈrɛkɚd"}, {"v.", "rəˈkɔrd"}}},
        {"record", {"vt. 记录", "n. 唱片"}, {{"vt.", "rəˈkɔrd"}, {"n.", "ˈrɛkɚd"}}},
        {"lead", {"n. 铅", "n. 领导", "v. 带领"}, {{"n.", "lɛd"}, {"v.", "lid"}}},
        {"apple", {"n. 苹果", "adj. 苹果的"}, {{"n.", "ˈæpəl"}}},
        {"apple", {}, {{"", "ˈæpəl"}}},
        {"apple", {"苹果"}, {{"", "ˈæpəl"}}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> meanings;
        for (const char* meaning : c.meanings) {
            meanings.push_back(Gbk(meaning));
        }
        std::vector<std::pair<std::string, std::string>> shown;
        for (const PartTranscription& part : CardTranscriptions(transcriber, c.word, meanings)) {
            shown.emplace_back(part.mark, part.sounds.ipa);
        }
        EXPECT_EQ(shown, c.shown) << c.word;
    }
}

}  // namespace
}  // namespace verbamatic
