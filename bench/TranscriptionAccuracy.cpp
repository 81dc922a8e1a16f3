// Measures the looked-up transcriptions against an independent dictionary: espeak-ng's own
// American English rules and word list, which share nothing with flite's CMU lexicon.
//
//   transcription_accuracy [WORDS] [LIBRARY]   (default 8000 words of all_levels.lib)
//
// Takes WORDS different single words (letters only) spread evenly over the library's sorted
// word list, transcribes each both ways and reduces both to a sequence of sounds. Always
// forgiven, as mere notation: length marks, ɹ/r, ɡ/g, eɪ/e, oʊ/o, ɜː/ɝ/ɚ, a syllabic consonant
// and ə plus that consonant, ɚ and ər before a vowel, oː and ɔ before r, i/ɪ at a word's end and
// before another vowel (the happY vowel), iə before r for ɪ (near), aɪɚ/aʊɚ and aɪr/aʊr,
// x/k, ʍ/w, ɫ/l. Then, in
// steps that are reported apart: (1) espeak-ng's own symbols for the same sounds in unstressed
// syllables, ɐ for ə and ᵻ for "ɪ or ə", and how a sound is said beside others: a flap or
// glottal stop for t/d, ŋ for n before k or g; (2) ɪ and ə in a syllable unstressed in both,
// which American dictionaries write either way. Reports, for each step, the share of words that
// differ by at most one sound (one sound put in, left out or changed), apart for the words
// flite's lexicon holds and those it makes up by letter-to-sound rules; and for words of two or
// more syllables, the share whose primary stress falls on the same syllable.
//
//   transcription_accuracy WORDS LIBRARY list   also prints every word that differs ("" for
//                                               the default library)

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

extern "C" {
#include <flite/cst_lexicon.h>
}

#include "CmuTranscriber.h"
#include "WordParser.h"

namespace {

struct Sound {
    std::string token;
    bool stressed = false;     // a vowel after ˈ or ˌ
    bool beforeVelar = false;  // followed by k or g
};

struct Sounds {
    std::vector<Sound> tokens;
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
    bool stressNext = false;
    for (std::size_t pos = 0; pos < ipa.size();) {
        if (ipa.compare(pos, 2, "ˈ") == 0) {
            sounds.primarySyllable = vowels;  // the syllable whose vowel comes next
            stressNext = true;
            pos += 2;
            continue;
        }
        if (ipa.compare(pos, 2, "ˌ") == 0) {
            stressNext = true;
            pos += 2;
            continue;
        }
        bool matched = false;
        for (const auto& [symbol, token] : kSymbols) {
            if (ipa.compare(pos, symbol.size(), symbol) == 0) {
                pos += symbol.size();
                if (ipa.compare(pos, kSyllabic.size(), kSyllabic) == 0) {
                    pos += kSyllabic.size();
                    sounds.tokens.push_back({"SCHWA", false});
                    ++vowels;
                }
                const bool vowel = IsVowel(token);
                sounds.tokens.push_back({token, vowel && stressNext});
                if (vowel) {
                    stressNext = false;
                    ++vowels;
                }
                matched = true;
                break;
            }
        }
        if (!matched) {
            ++pos;  // ˌ, ː, spaces, hyphens and anything else: no sound
        }
    }
    // Notation variants that depend on the neighbours.
    std::vector<Sound>& tokens = sounds.tokens;
    for (std::size_t t = 0; t + 1 < tokens.size(); ++t) {
        if (tokens[t].token == "O" && tokens[t + 1].token == "R") {
            tokens[t].token = "AO";
        }
        // i and ɪ before another vowel (ˈalluvial: -viəl, -vɪəl).
        if (tokens[t].token == "IH" && IsVowel(tokens[t + 1].token)) {
            tokens[t].token = "IY";
        }
    }
    // An r-coloured vowel before a vowel is ə and an r that begins the next syllable, however
    // it is written (ˈæksɛsɚɹi, ˈækjərəsɪ).
    for (std::size_t t = 0; t + 1 < tokens.size(); ++t) {
        const bool vowelNext =
            IsVowel(tokens[t + 1].token) ||
            (tokens[t + 1].token == "R" && t + 2 < tokens.size() && IsVowel(tokens[t + 2].token));
        if (tokens[t].token == "ER" && vowelNext) {
            tokens[t].token = "SCHWA";
            tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(t + 1), Sound{"R", false});
        }
    }
    // aɪɚ and aʊɚ are aɪr and aʊr (ɛkspˈaɪɚ, ɪkˈspaɪr): flour and flower sound the same.
    for (std::size_t t = 0; t + 1 < tokens.size(); ++t) {
        if ((tokens[t].token == "AI" || tokens[t].token == "AU") && tokens[t + 1].token == "ER") {
            tokens[t + 1].token = "R";
            --vowels;
        }
    }
    // espeak-ng writes the vowel of "near" iə before r, KK ɪ (æntˈiəɹɪɚ, ænˈtɪriɚ).
    for (std::size_t t = 0; t + 2 < tokens.size(); ++t) {
        if (tokens[t].token == "IY" && tokens[t + 1].token == "SCHWA" &&
            tokens[t + 2].token == "R") {
            tokens[t].token = "IH";
            tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(t + 1));
        }
    }
    for (std::size_t t = 1; t + 1 < tokens.size(); ++t) {
        if (tokens[t].token == "R" && tokens[t + 1].token == "R") {
            tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(t));
        }
    }
    if (!tokens.empty() && tokens.back().token == "IH") {
        tokens.back().token = "IY";
    }
    for (std::size_t t = 0; t + 1 < tokens.size(); ++t) {
        tokens[t].beforeVelar = tokens[t + 1].token == "K" || tokens[t + 1].token == "G";
    }
    sounds.syllables = vowels;
    return sounds;
}

// How much is forgiven beyond plain notation.
enum Forgiving { kNotation = 0, kReducedSymbols = 1, kWeakVowels = 2, kSteps = 3 };

bool Same(const Sound& a, const Sound& b, int forgiving) {
    if (a.token == b.token) {
        return true;
    }
    if (forgiving < kReducedSymbols) {
        return false;
    }
    // A flap or glottal stop is how a t or d is said between vowels; ɐ is espeak-ng's ə, ᵻ its
    // "ɪ or ə" in an unstressed syllable.
    const auto reduced = [](const Sound& x, const Sound& y) {
        return (x.token == "FLAP" && (y.token == "T" || y.token == "D")) ||
               (x.token == "REDUCED_A" && y.token == "SCHWA" && !y.stressed) ||
               (x.token == "REDUCED_I" && (y.token == "SCHWA" || y.token == "IH") && !y.stressed);
    };
    // n said ŋ before k or g (ɪnˈkaʊntɚ, ɛŋkˈaʊntɚ).
    const bool velarNasal = a.beforeVelar && b.beforeVelar &&
                            ((a.token == "N" && b.token == "NG") ||
                             (a.token == "NG" && b.token == "N"));
    if (velarNasal || reduced(a, b) || reduced(b, a)) {
        return true;
    }
    if (forgiving < kWeakVowels) {
        return false;
    }
    const auto weak = [](const Sound& x, const Sound& y) {
        return x.token == "IH" && (y.token == "SCHWA" || y.token == "REDUCED_A") && !x.stressed &&
               !y.stressed;
    };
    return weak(a, b) || weak(b, a);
}

std::size_t Distance(const std::vector<Sound>& a, const std::vector<Sound>& b, int forgiving) {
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
                               diagonal + (Same(a[i - 1], b[j - 1], forgiving) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The edits that turn `a` into `b` at the least cost ("IH>SCHWA", "+R", "-T").
std::vector<std::string> Edits(const std::vector<Sound>& a, const std::vector<Sound>& b,
                               int forgiving) {
    std::vector<std::vector<std::size_t>> cost(a.size() + 1,
                                               std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) {
        for (std::size_t j = 0; j <= b.size(); ++j) {
            if (i == 0 || j == 0) {
                cost[i][j] = i + j;
                continue;
            }
            cost[i][j] = std::min({cost[i - 1][j] + 1, cost[i][j - 1] + 1,
                                   cost[i - 1][j - 1] + (Same(a[i - 1], b[j - 1], forgiving) ? 0 : 1)});
        }
    }
    std::vector<std::string> edits;
    for (std::size_t i = a.size(), j = b.size(); i > 0 || j > 0;) {
        if (i > 0 && j > 0 &&
            cost[i][j] == cost[i - 1][j - 1] + (Same(a[i - 1], b[j - 1], forgiving) ? 0 : 1)) {
            if (!Same(a[i - 1], b[j - 1], forgiving)) {
                edits.push_back(a[i - 1].token + ">" + b[j - 1].token);
            }
            --i;
            --j;
        } else if (i > 0 && cost[i][j] == cost[i - 1][j] + 1) {
            edits.push_back("-" + a[i - 1].token);
            --i;
        } else {
            edits.push_back("+" + b[j - 1].token);
            --j;
        }
    }
    return edits;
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
        argc > 2 && argv[2][0] != '\0' ? argv[2]
                                          : std::string(VERBAMATIC_WORDLISTS_DIR) + "/all_levels.lib";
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
    const bool listAll = argc > 3 && std::string(argv[3]) == "list";
    const verbamatic::CCmuTranscriber transcriber;
    // [step][0: in the lexicon, 1: letter-to-sound]
    std::size_t within[kSteps][2] = {};
    std::size_t exact[kSteps][2] = {};
    std::size_t inLexicon[2] = {};
    std::size_t stressWords = 0;
    std::size_t stressSame = 0;
    std::map<std::string, std::size_t> edits;  // in the words more than one sound off
    int shown = 0;
    int shownSounds = 0;
    for (const std::string& word : words) {
        const int source = in_lex(verbamatic::CmuLexicon(), word.c_str(), nullptr, nullptr) ? 0 : 1;
        ++inLexicon[source];
        const std::string ours = transcriber.Transcribe(word);
        const std::string theirs = EspeakIpa(word);
        const Sounds a = Reduce(ours);
        const Sounds b = Reduce(theirs);
        std::size_t distance = 0;
        for (int step = 0; step < kSteps; ++step) {
            distance = Distance(a.tokens, b.tokens, step);
            within[step][source] += distance <= 1 ? 1 : 0;
            exact[step][source] += distance == 0 ? 1 : 0;
        }
        const bool off = Distance(a.tokens, b.tokens, kReducedSymbols) > 1;
        if (off) {
            for (const std::string& edit : Edits(a.tokens, b.tokens, kReducedSymbols)) {
                ++edits[edit];
            }
        }
        // The words off by the measure held to, notation and espeak-ng's symbols forgiven.
        if (off && (listAll || shownSounds < 40)) {
            ++shownSounds;
            std::string differences;
            for (const std::string& edit : Edits(a.tokens, b.tokens, kReducedSymbols)) {
                differences += " " + edit;
            }
            std::printf("sounds: %-16s %-4s %-20s %-20s%s\n", word.c_str(),
                        source == 0 ? "lex" : "lts", ours.c_str(), theirs.c_str(),
                        differences.c_str());
        }
        if (b.syllables >= 2 && b.primarySyllable >= 0) {
            ++stressWords;
            if (a.primarySyllable == b.primarySyllable) {
                ++stressSame;
            } else if (listAll || shown < 40) {
                ++shown;
                std::printf("stress: %-16s %-4s %-20s %s\n", word.c_str(), source == 0 ? "lex" : "lts",
                            ours.c_str(), theirs.c_str());
            }
        }
    }
    const auto percent = [](std::size_t part, std::size_t whole) {
        return whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
    };
    // flite's lexicon leaves out the words that its rules get right: "by the rules" are those
    // and the words that the CMU dictionary does not hold.
    std::printf("words: %zu (of %zu different words): %zu held by flite's lexicon, %zu by its "
                "letter-to-sound rules\n",
                words.size(), all.size(), inLexicon[0], inLexicon[1]);
    const char* const kStepNames[kSteps] = {"notation only", "+ reduced symbols, flap, ŋ before k",
                                            "+ unstressed i/schwa"};
    for (int step = 0; step < kSteps; ++step) {
        std::printf("%-36s same sounds %.1f %%, within one sound %.1f %% (held by the lexicon "
                    "%.1f %%, by the rules %.1f %%)\n",
                    kStepNames[step], percent(exact[step][0] + exact[step][1], words.size()),
                    percent(within[step][0] + within[step][1], words.size()),
                    percent(within[step][0], inLexicon[0]), percent(within[step][1], inLexicon[1]));
    }
    std::vector<std::pair<std::size_t, std::string>> common;
    for (const auto& [edit, times] : edits) {
        common.emplace_back(times, edit);
    }
    std::sort(common.rbegin(), common.rend());
    std::printf("commonest differences (ours>theirs, +theirs only, -ours only) in the words more "
                "than one sound off after step 1:");
    for (std::size_t i = 0; i < std::min<std::size_t>(20, common.size()); ++i) {
        std::printf(" %s %zu%s", common[i].second.c_str(), common[i].first,
                    i + 1 < std::min<std::size_t>(20, common.size()) ? "," : "\n");
    }
    std::printf("primary stress on the same syllable: %.1f %% of %zu words of two or more "
                "syllables\n",
                percent(stressSame, stressWords), stressWords);
    return 0;
}
