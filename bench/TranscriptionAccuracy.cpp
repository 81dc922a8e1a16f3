// Measures the looked-up transcriptions against an independent dictionary: espeak-ng's own
// American English rules and word list, which share nothing with flite's CMU lexicon.
//
//   transcription_accuracy [WORDS] [LIBRARY]   (default 8000 words of all_levels.lib)
//
// Takes WORDS different single words (letters only) spread evenly over the library's sorted
// word list, transcribes each both ways and reduces both to a sequence of sounds, forgiving
// the differences of notation: length marks, ɹ/r, ɡ/g, eɪ/e, oʊ/o, ɐ/ə, ᵻ/ɪ, a syllabic
// consonant and ə plus that consonant, a flap or glottal stop and t/d, oː and ɔ before r, and
// i/ɪ at a word's end. Reports the share of words that differ by at most one sound (one sound
// put in, left out or changed) and, for words of two or more syllables, the share whose
// primary stress falls on the same syllable. Lists the first words that differ in stress.

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "CmuTranscriber.h"
#include "WordParser.h"

namespace {

struct Sounds {
    std::vector<std::string> tokens;
    int primarySyllable = -1;  // -1: no primary mark
    int syllables = 0;
};

bool IsVowel(const std::string& token) {
    static const std::set<std::string> kVowels{
        "A", "AE", "UH", "SCHWA", "ER", "AO", "AU", "AI", "EH", "E", "IH", "IY", "O", "OI", "UU",
        "UW", "REDUCED_A", "REDUCED_I"};
    return kVowels.count(token) > 0;
}

// One symbol's sound, longest match first; empty for marks that are no sound.
Sounds Reduce(const std::string& ipa) {
    static const std::vector<std::pair<std::string, std::string>> kSymbols{
        {"aɪ", "AI"}, {"aʊ", "AU"}, {"ɔɪ", "OI"}, {"eɪ", "E"},  {"oʊ", "O"},  {"tʃ", "CH"},
        {"dʒ", "J"},  {"ɜːɹ", "ER"}, {"ɜɹ", "ER"}, {"ɚ", "ER"}, {"ɝ", "ER"},  {"ɜ", "ER"},
        {"ɑ", "A"},   {"ɒ", "A"},   {"a", "A"},   {"æ", "AE"}, {"ʌ", "UH"},  {"ə", "SCHWA"},
        {"ɐ", "REDUCED_A"}, {"ᵻ", "REDUCED_I"}, {"ɔ", "AO"}, {"ɛ", "EH"}, {"e", "E"},   {"ɪ", "IH"},
        {"i", "IY"},  {"o", "O"},   {"ʊ", "UU"},  {"u", "UW"}, {"b", "B"},   {"d", "D"},
        {"ð", "DH"},  {"f", "F"},   {"ɡ", "G"},   {"g", "G"},  {"h", "H"},   {"k", "K"},
        {"x", "K"},   {"l", "L"},   {"ɫ", "L"},   {"m", "M"},  {"n", "N"},   {"ŋ", "NG"},
        {"p", "P"},   {"ɹ", "R"},   {"r", "R"},   {"s", "S"},  {"ʃ", "SH"},  {"t", "T"},
        {"ɾ", "FLAP"}, {"ʔ", "T"},  {"θ", "TH"},  {"v", "V"},  {"w", "W"},   {"ʍ", "W"},
        {"j", "Y"},   {"z", "Z"},   {"ʒ", "ZH"},
    };
    static const std::string kSyllabic = "\xCC\xA9";  // U+0329 under a consonant
    Sounds sounds;
    int vowels = 0;
    for (std::size_t pos = 0; pos < ipa.size();) {
        if (ipa.compare(pos, 2, "ˈ") == 0) {
            sounds.primarySyllable = vowels;  // the syllable whose vowel comes next
            pos += 2;
            continue;
        }
        bool matched = false;
        for (const auto& [symbol, token] : kSymbols) {
            if (ipa.compare(pos, symbol.size(), symbol) == 0) {
                pos += symbol.size();
                if (ipa.compare(pos, kSyllabic.size(), kSyllabic) == 0) {
                    pos += kSyllabic.size();
                    sounds.tokens.push_back("SCHWA");
                    ++vowels;
                }
                sounds.tokens.push_back(token);
                vowels += IsVowel(token) ? 1 : 0;
                matched = true;
                break;
            }
        }
        if (!matched) {
            ++pos;  // ˌ, ː, spaces, hyphens and anything else: no sound
        }
    }
    // Notation variants that depend on the neighbours.
    std::vector<std::string>& tokens = sounds.tokens;
    for (std::size_t t = 0; t + 1 < tokens.size(); ++t) {
        if (tokens[t] == "O" && tokens[t + 1] == "R") {
            tokens[t] = "AO";
        }
        // i and ɪ before another vowel (ˈalluvial: -viəl, -vɪəl).
        if (tokens[t] == "IH" && IsVowel(tokens[t + 1])) {
            tokens[t] = "IY";
        }
    }
    // An r-coloured vowel written with an r after it before a vowel (ˈæksɛsɚɹi).
    for (std::size_t t = 1; t + 1 < tokens.size(); ++t) {
        if (tokens[t] == "R" && tokens[t - 1] == "ER" && IsVowel(tokens[t + 1])) {
            tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(t));
        }
    }
    if (!sounds.tokens.empty() && sounds.tokens.back() == "IH") {
        sounds.tokens.back() = "IY";
    }
    sounds.syllables = vowels;
    return sounds;
}

bool Same(const std::string& a, const std::string& b) {
    if (a == b) {
        return true;
    }
    // A flap is a t or a d; ɐ and ᵻ are espeak-ng's reduced vowels, written in full elsewhere.
    const auto matches = [](const std::string& x, const std::string& y) {
        return (x == "FLAP" && (y == "T" || y == "D")) ||
               (x == "REDUCED_A" && (y == "SCHWA" || y == "AE" || y == "UH" || y == "A")) ||
               (x == "REDUCED_I" && (y == "SCHWA" || y == "IH" || y == "IY"));
    };
    return matches(a, b) || matches(b, a);
}

std::size_t Distance(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1,
                               diagonal + (Same(a[i - 1], b[j - 1]) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string EspeakIpa(const std::string& word) {
    std::string ipa;
    const void* text = word.c_str();
    while (text != nullptr) {
        const char* phonemes = espeak_TextToPhonemes(&text, espeakCHARS_UTF8, espeakPHONEMES_IPA);
        if (phonemes != nullptr) {
            ipa += phonemes;
        }
    }
    return ipa;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t wanted = argc > 1 ? std::stoul(argv[1]) : 8000;
    const std::string library =
        argc > 2 ? argv[2] : std::string(VERBAMATIC_WORDLISTS_DIR) + "/all_levels.lib";
    verbamatic::CWordParser parser;
    if (!parser.Load(library)) {
        std::fprintf(stderr, "cannot load %s\n", library.c_str());
        return 1;
    }
    std::set<std::string> unique;
    while (auto entry = parser.Next()) {
        std::string word(entry->word);
        if (word.empty() || !std::all_of(word.begin(), word.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            })) {
            continue;
        }
        std::transform(word.begin(), word.end(), word.begin(),
                       [](char c) { return static_cast<char>(c | 0x20); });
        unique.insert(word);
    }
    const std::vector<std::string> all(unique.begin(), unique.end());
    std::vector<std::string> words;
    const std::size_t count = std::min(wanted, all.size());
    for (std::size_t i = 0; i < count; ++i) {
        words.push_back(all[i * all.size() / count]);
    }
    if (espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT) < 0 ||
        espeak_SetVoiceByName("en-us") != EE_OK) {
        std::fprintf(stderr, "espeak-ng's en-us voice is not available\n");
        return 1;
    }
    const verbamatic::CCmuTranscriber transcriber;
    std::size_t withinOne = 0;
    std::size_t exact = 0;
    std::size_t stressWords = 0;
    std::size_t stressSame = 0;
    int shown = 0;
    int shownSounds = 0;
    for (const std::string& word : words) {
        const std::string ours = transcriber.Transcribe(word);
        const std::string theirs = EspeakIpa(word);
        const Sounds a = Reduce(ours);
        const Sounds b = Reduce(theirs);
        const std::size_t distance = Distance(a.tokens, b.tokens);
        withinOne += distance <= 1 ? 1 : 0;
        if (distance > 1 && shownSounds < 40) {
            ++shownSounds;
            std::printf("sounds: %-16s %-20s %s\n", word.c_str(), ours.c_str(), theirs.c_str());
        }
        exact += distance == 0 ? 1 : 0;
        if (b.syllables >= 2 && b.primarySyllable >= 0) {
            ++stressWords;
            if (a.primarySyllable == b.primarySyllable) {
                ++stressSame;
            } else if (shown < 40) {
                ++shown;
                std::printf("stress: %-16s %-20s %s\n", word.c_str(), ours.c_str(),
                            theirs.c_str());
            }
        }
    }
    std::printf("words: %zu (of %zu different words)\n", words.size(), all.size());
    std::printf("same sounds: %.1f %%, within one sound: %.1f %%\n",
                100.0 * static_cast<double>(exact) / static_cast<double>(words.size()),
                100.0 * static_cast<double>(withinOne) / static_cast<double>(words.size()));
    std::printf("primary stress on the same syllable: %.1f %% of %zu words of two or more "
                "syllables\n",
                100.0 * static_cast<double>(stressSame) / static_cast<double>(stressWords),
                stressWords);
    return 0;
}
