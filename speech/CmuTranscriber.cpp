#include "CmuTranscriber.h"

extern "C" {
#include <flite/cst_lexicon.h>
#include <flite/cst_val.h>
// In no header of flite's.
cst_lexicon* cmu_lex_init(void);
}

#include <algorithm>
#include <array>

#include "ArpabetToIpa.h"
#include "DerivedForms.h"
#include "GuessRepairs.h"
#include "Heteronyms.h"
#include "LexiconCorrections.h"
#include "SpokenForms.h"
#include "StressByEnding.h"

namespace verbamatic {

struct CCmuTranscriber::WordSounds {
    std::vector<std::string> phones;
    std::string spelling;  // what the phones were found for, lower case
    std::string ipa;       // given by a table, where `phones` is empty
    bool guessed = false;
};

namespace {

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string LowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
    return lower;
}

// The words of a text: letters and digits, with the apostrophes inside them (don't), as
// written. Everything else splits words, a hyphen too (well-known is two words); characters
// outside ASCII (a GBK character's two bytes) are dropped and the word goes on.
std::vector<std::string> Tokens(std::string_view text) {
    std::vector<std::string> tokens;
    std::string current;
    const auto finish = [&] {
        while (!current.empty() && current.back() == '\'') {
            current.pop_back();
        }
        if (!current.empty()) {
            tokens.push_back(std::move(current));
        }
        current.clear();
    };
    for (char c : text) {
        if (IsLetter(c) || IsDigit(c) || (c == '\'' && !current.empty())) {
            current += c;
        } else if (static_cast<unsigned char>(c) < 0x80) {
            finish();
        }
    }
    finish();
    return tokens;
}

// A token cut where letters and digits meet: "MP3" → "MP", "3".
std::vector<std::string> Runs(const std::string& token) {
    std::vector<std::string> runs;
    for (char c : token) {
        if (runs.empty() || IsDigit(c) != IsDigit(runs.back().back())) {
            runs.emplace_back();
        }
        runs.back() += c;
    }
    return runs;
}

bool AllCapitals(std::string_view word) {
    return word.size() >= 2 &&
           std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

std::vector<std::string> SplitPhones(std::string_view phones) {
    std::vector<std::string> split;
    for (std::size_t at = 0; at < phones.size();) {
        const std::size_t end = std::min(phones.find(' ', at), phones.size());
        if (end > at) {
            split.emplace_back(phones.substr(at, end - at));
        }
        at = end + 1;
    }
    return split;
}

// Whether any phone is a vowel; the lexicon writes some of them without a stress digit ("t ax").
bool HasVowel(const std::vector<std::string>& phones) {
    static constexpr std::array<std::string_view, 16> kVowels{
        "aa", "ae", "ah", "ao", "aw", "ax", "ay", "eh", "er", "ey", "ih", "iy", "ow", "oy",
        "uh", "uw"};
    return std::any_of(phones.begin(), phones.end(), [](std::string_view phone) {
        if (!phone.empty() && phone.back() >= '0' && phone.back() <= '2') {
            phone.remove_suffix(1);
        }
        return std::find(kVowels.begin(), kVowels.end(), phone) != kVowels.end();
    });
}

bool HasVowelLetter(std::string_view word) {
    return word.find_first_of("aeiouy") != std::string_view::npos;
}

bool HasDoubledLetter(const std::string& word) {
    return std::adjacent_find(word.begin(), word.end()) != word.end();
}

// Several words said as one (the letters of CEO, the parts of 3D), each part its own syllables:
// each keeps its stress, the last part's the primary (ˌsiˌiˈo, ˌdʌbəljuˈdʌbəlju).
std::string SaidAsOne(const std::vector<std::string>& parts) {
    static const std::string kPrimary = "ˈ";
    static const std::string kSecondary = "ˌ";
    std::string ipa;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        std::string part = parts[p];
        const bool last = p + 1 == parts.size();
        if (const std::size_t mark = part.find(kPrimary); mark != std::string::npos) {
            if (!last) {
                part.replace(mark, kPrimary.size(), kSecondary);
            }
        } else if (part.find(kSecondary) != 0) {
            part.insert(0, last ? kPrimary : kSecondary);
        }
        ipa += part;
    }
    return ipa;
}

std::string SpeltOut(const std::string& lowerCaseWord) {
    std::vector<std::string> letters;
    for (char letter : lowerCaseWord) {
        letters.push_back(ArpabetToIpa(SplitPhones(LetterNamePhones(letter))));
    }
    return SaidAsOne(letters);
}

bool InLexicon(const std::string& lowerCaseWord) {
    return in_lex(CmuLexicon(), lowerCaseWord.c_str(), nullptr, nullptr) != 0;
}

// One word of a phrase as shown: its transcription, and what it was for.
struct Said {
    std::string lower;
    Transcription sounds;
};

}  // namespace

const lexicon_struct* CmuLexicon() {
    static const cst_lexicon* const lexicon = cmu_lex_init();
    return lexicon;
}

const CDictionaryWords& SharedDictionaryWords() {
    static const CDictionaryWords dictionary;
    return dictionary;
}

std::vector<std::string> CCmuTranscriber::Phones(const std::string& lowerCaseWord,
                                                 const char* partOfSpeech) {
    if (auto corrected =
            CorrectedLexiconEntry(lowerCaseWord, partOfSpeech != nullptr ? partOfSpeech : "")) {
        return SplitPhones(*corrected);
    }
    std::vector<std::string> phones;
    cst_val* list = lex_lookup(CmuLexicon(), lowerCaseWord.c_str(), partOfSpeech, nullptr);
    for (const cst_val* item = list; item != nullptr; item = val_cdr(item)) {
        phones.emplace_back(val_string(val_car(item)));
    }
    delete_val(list);
    if (auto acious = AciousSaidRight(lowerCaseWord, phones)) {
        return std::move(*acious);
    }
    return phones;
}

CCmuTranscriber::WordSounds CCmuTranscriber::SoundsOfWord(const std::string& written,
                                                          PartOfSpeech part,
                                                          std::string_view meaning) const {
    const std::string lower = LowerCase(written);
    WordSounds sounds;
    sounds.spelling = lower;
    if (const auto contraction = ContractionIpa(lower)) {
        sounds.ipa = *contraction;
        return sounds;
    }
    // CEO, DNA, IQ, HTML: letter by letter, unless read as a word (NASA). A longer word in
    // capitals that a dictionary knows is that word written large (ABANDON).
    if (AllCapitals(written) && !ReadAsWord(lower) &&
        (written.size() <= 3 || !(InLexicon(lower) || (m_dictionary.Knows(lower) &&
                                                         HasVowelLetter(lower))))) {
        sounds.ipa = SpeltOut(lower);
        return sounds;
    }
    if (const auto phones = HeteronymPhones(lower, part, meaning)) {
        sounds.phones = SplitPhones(*phones);
        return sounds;
    }
    const char* pos = LexiconPartOfSpeech(part);
    // A verb's -ate is et (ˈsɪmjəˌlet): the meaning's verb, or a word that is only a verb.
    const auto sayAsVerb = [&](std::vector<std::string>& phones) {
        const bool verb = part == PartOfSpeech::Verb ||
                          (part == PartOfSpeech::None && m_dictionary.HoldsOnlyAsVerb(lower));
        if (auto ate = verb ? VerbAte(lower, phones) : std::nullopt) {
            phones = std::move(*ate);
        }
    };
    if (InLexicon(lower)) {
        sounds.phones = Phones(lower, pos);
        sayAsVerb(sounds.phones);
        if (m_dictionary.IsAvailable()) {
            WeakenLatinPrefix(lower, sounds.phones, KnownWordPhones());
        }
        return sounds;
    }
    // Not in the lexicon: a British spelling is said as its American one, which the lexicon or
    // the rules know better (litre as liter, not lɪtr).
    for (const std::string& american : AmericanSpellings(lower)) {
        if (InLexicon(american) || m_dictionary.Knows(american)) {
            sounds.spelling = american;
            sounds.phones = Phones(american, pos);
            if (auto repaired =
                    InLexicon(american) ? std::nullopt : RepairedGuess(american, sounds.phones)) {
                sounds.phones = std::move(*repaired);
            }
            return sounds;
        }
    }
    // A word built of a known word keeps that word's sounds and stress (rough-ness, un-selfish),
    // where the rules would guess it as a whole.
    if (auto derived = DerivedPhones(lower, KnownWordPhones())) {
        sounds.phones = std::move(*derived);
        sounds.guessed = m_dictionary.IsAvailable() && !m_dictionary.Knows(lower);
        return sounds;
    }
    sounds.phones = Phones(lower);
    if (auto repaired = RepairedGuess(lower, sounds.phones)) {
        sounds.phones = std::move(*repaired);
    }
    if (auto stressed = StressedByEnding(lower, sounds.phones)) {
        sounds.phones = std::move(*stressed);
    }
    if (auto stressed = StressedAfterBe(lower, sounds.phones)) {
        sounds.phones = std::move(*stressed);
    }
    sayAsVerb(sounds.phones);
    if (m_dictionary.IsAvailable()) {
        WeakenLatinPrefix(lower, sounds.phones, KnownWordPhones());
    }
    // Letter-to-sound makes a string of consonants of what has no vowel to say (dvd, tv): such
    // a word is said letter by letter. Not "hmm", "shh" or "psst": doubled letters are sounds
    // drawn out, not letters named.
    if (lower.size() > 1 && !HasVowel(sounds.phones) && !HasDoubledLetter(lower) &&
        std::all_of(lower.begin(), lower.end(), IsLetter)) {
        sounds.phones.clear();
        sounds.ipa = SpeltOut(lower);
        return sounds;
    }
    // flite's lexicon leaves out the words its rules say right: only a word no dictionary
    // knows is a guess.
    sounds.guessed = m_dictionary.IsAvailable() && !m_dictionary.Knows(lower);
    return sounds;
}

StemPhones CCmuTranscriber::KnownWordPhones() const {
    // A word of the dictionary's own, not a name of the lexicon's (bee, tow) nor a form the
    // dictionary merely allows: said as the lexicon or, where it leaves the word out, the rules
    // say it.
    return [this](const std::string& word,
                  PartOfSpeech part) -> std::optional<std::vector<std::string>> {
        if (!(part == PartOfSpeech::Verb ? m_dictionary.HoldsVerb(word)
                                         : m_dictionary.HoldsLemma(word))) {
            return std::nullopt;
        }
        std::vector<std::string> phones = Phones(word, LexiconPartOfSpeech(part));
        WeakenLatinPrefix(word, phones, KnownWordPhones());  // prepared-ness, recycl-able
        return phones;
    };
}

Transcription CCmuTranscriber::LookUp(const std::string& written, PartOfSpeech part) const {
    // Capitals matter only for abbreviations; the rest is kept once per word and part of speech.
    const std::string key = (AllCapitals(written) ? written : LowerCase(written)) + '\x01' +
                            static_cast<char>('0' + static_cast<int>(part));
    {
        std::lock_guard lock(m_mutex);
        if (const auto kept = m_kept.find(key); kept != m_kept.end()) {
            return kept->second;
        }
    }
    WordSounds sounds = SoundsOfWord(written, part, {});
    Transcription made{sounds.phones.empty() ? sounds.ipa
                                             : ArpabetToIpa(sounds.phones, sounds.spelling),
                       sounds.guessed};
    std::lock_guard lock(m_mutex);
    if (m_kept.size() >= kMaxKept) {
        m_kept.clear();  // a bound on memory, far above any library's count of words
    }
    m_kept.emplace(key, made);
    return made;
}

Transcription CCmuTranscriber::TranscribeItem(std::string_view word,
                                              std::string_view meaning) const {
    std::vector<std::string> tokens = Tokens(word);
    std::erase_if(tokens, [](const std::string& token) { return IsPlaceholder(LowerCase(token)); });
    std::vector<Said> said;
    const bool oneWord = tokens.size() == 1 && Runs(tokens[0]).size() == 1;
    for (const std::string& token : tokens) {
        const std::vector<std::string> runs = Runs(token);
        if (oneWord && !IsDigit(token[0])) {
            // One word: its meaning's part of speech chooses how it is said.
            const PartOfSpeech part = FirstPartOfSpeech(meaning);
            // The lexicon's and the rules' answers are kept, looked up once; the tables' are
            // made again, as the meaning chooses among them.
            const std::string lower = LowerCase(token);
            const bool tabled = ContractionIpa(lower).has_value() || AllCapitals(token) ||
                                HeteronymPhones(lower, part, meaning).has_value();
            if (!tabled) {
                said.push_back({lower, LookUp(token, part)});
                continue;
            }
            const WordSounds sounds = SoundsOfWord(token, part, meaning);
            if (sounds.phones.empty() && sounds.ipa.empty()) {
                continue;
            }
            said.push_back({lower, Transcription{sounds.phones.empty()
                                                     ? sounds.ipa
                                                     : ArpabetToIpa(sounds.phones, sounds.spelling),
                                                 sounds.guessed}});
            continue;
        }
        // Digits are said as words: a number alone as words of its own, digits inside a word
        // (3D, MP3) as one word with it.
        std::vector<std::string> parts;
        bool guessed = false;
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const std::string& run = runs[r];
            if (IsDigit(run[0])) {
                const std::string next = r + 1 < runs.size() ? LowerCase(runs[r + 1]) : "";
                const bool ordinal = next == "st" || next == "nd" || next == "rd" || next == "th";
                for (const std::string& number : NumberWords(run, ordinal ? next : "")) {
                    if (runs.size() == 1 || (ordinal && runs.size() == 2)) {
                        said.push_back({number, LookUp(number, PartOfSpeech::None)});
                    } else {
                        parts.push_back(LookUp(number, PartOfSpeech::None).ipa);
                    }
                }
                if (ordinal) {
                    ++r;
                }
            } else if (runs.size() == 1) {
                said.push_back({LowerCase(run), LookUp(run, PartOfSpeech::None)});
            } else {
                // A letter beside digits is its name (3D); a longer run a word of its own.
                const Transcription sounds = run.size() == 1
                                                 ? Transcription{SpeltOut(LowerCase(run)), false}
                                                 : LookUp(run, PartOfSpeech::None);
                guessed = guessed || sounds.guessed;
                parts.push_back(sounds.ipa);
            }
        }
        if (!parts.empty()) {
            said.push_back({LowerCase(token),
                            {SaidAsOne(parts), guessed}});
        }
    }
    Transcription whole;
    for (const Said& one : said) {
        if (one.sounds.ipa.empty()) {
            continue;
        }
        if (!whole.ipa.empty()) {
            whole.ipa += ' ';
        }
        // In a phrase each word has its stress, a word of one syllable too, but for the small
        // words said weakly (look after: ˈlʊk ˈæftɚ; a lot of: ə ˈlɑt əv).
        const bool marked = one.sounds.ipa.find("ˈ") != std::string::npos;
        if (said.size() > 1 && !marked && !IsWeakWord(one.lower)) {
            whole.ipa += "ˈ";
        }
        whole.ipa += one.sounds.ipa;
        whole.guessed = whole.guessed || one.sounds.guessed;
    }
    return whole;
}

std::string CCmuTranscriber::Transcribe(std::string_view word) const {
    return TranscribeItem(word, {}).ipa;
}

}  // namespace verbamatic
