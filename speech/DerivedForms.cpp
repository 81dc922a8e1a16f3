#include "DerivedForms.h"

#include <algorithm>
#include <array>

#include "ArpabetToIpa.h"
#include "CmuPhones.h"

namespace verbamatic {

namespace {

using Phones = std::vector<std::string>;

Phones Split(std::string_view phones) {
    Phones split;
    for (std::size_t at = 0; at < phones.size();) {
        const std::size_t end = std::min(phones.find(' ', at), phones.size());
        if (end > at) {
            split.emplace_back(phones.substr(at, end - at));
        }
        at = end + 1;
    }
    return split;
}

bool EndsWith(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() && text.substr(text.size() - ending.size()) == ending;
}

bool StartsWith(std::string_view text, std::string_view beginning) {
    return text.substr(0, beginning.size()) == beginning;
}

bool IsVowelLetter(char c) {
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y';
}

using cmu_phones::Base;
using cmu_phones::IsVowelPhone;

bool IsOneOf(std::string_view phone, std::initializer_list<std::string_view> set) {
    return std::find(set.begin(), set.end(), Base(phone)) != set.end();
}

std::size_t Syllables(const Phones& phones) {
    return static_cast<std::size_t>(std::count_if(
        phones.begin(), phones.end(), [](const std::string& p) { return IsVowelPhone(p); }));
}

// A schwa and l at the end: the -le of gentle, the -al of practical.
bool EndsInSchwaL(const Phones& phones) {
    return phones.size() >= 2 && Base(phones.back()) == "l" &&
           IsOneOf(phones[phones.size() - 2], {"ax", "ah"}) &&
           phones[phones.size() - 2].back() != '1';
}

// A part long enough to be a word of its own, with a vowel to say.
bool CanBeWord(std::string_view part) {
    return part.size() >= 3 && std::any_of(part.begin(), part.end(), IsVowelLetter);
}

struct Ending {
    std::string_view letters;
    std::string_view phones;
    bool vowelFirst;    // the word's silent e is dropped before it (manage-able, desir-able)
    PartOfSpeech stem;  // what the ending is added to
};

// Longer endings first: -lessness before -ness, -fully before -ly. Only endings that leave the
// word's sounds and stress as they are; -er, -ed, -s and the like are left to the rules, which
// say them well, and would find a word in too many others (tow-er, bee-r).
constexpr std::array<Ending, 12> kEndings{{
    {"lessness", "l ax0 s n ax0 s", false, PartOfSpeech::Noun},
    {"fulness", "f ax0 l n ax0 s", false, PartOfSpeech::Noun},
    {"lessly", "l ax0 s l iy0", false, PartOfSpeech::Noun},
    {"fully", "f ax0 l iy0", false, PartOfSpeech::Noun},
    {"ments", "m ax0 n t s", false, PartOfSpeech::Verb},
    {"ness", "n ax0 s", false, PartOfSpeech::Adjective},
    {"less", "l ax0 s", false, PartOfSpeech::Noun},
    {"ment", "m ax0 n t", false, PartOfSpeech::Verb},
    {"ful", "f ax0 l", false, PartOfSpeech::Noun},
    {"ably", "ax0 b l iy0", true, PartOfSpeech::Verb},
    {"able", "ax0 b ax0 l", true, PartOfSpeech::Verb},
    {"ly", "l iy0", false, PartOfSpeech::Adjective},
}};

// Beginnings said the same before any word, with their own (secondary) stress where they have
// a full vowel; the word keeps its primary stress. Not re- and pre-, whose words are mostly no
// word and re- (reference, resin, prevalent); not fore-, mid- and out-, whose nouns take the
// stress themselves (ˈmɪdˌnaɪt, ˈaʊtwɚd).
struct Beginning {
    std::string_view letters;
    std::string_view phones;
    bool combining;  // a Greek or Latin form, which makes compounds of short words (ˈmaɪkrəˌfon)
};

// un- is tried last: under- goes first.
constexpr std::array<Beginning, 17> kBeginnings{{
    {"counter", "k aw2 n t er0", false},
    {"inter", "ih2 n t er0", false},
    {"super", "s uw2 p er0", false},
    {"under", "ah2 n d er0", false},
    {"multi", "m ah2 l t ih0", false},
    {"over", "ow2 v er0", false},
    {"anti", "ae2 n t ih0", false},
    {"semi", "s eh2 m ih0", false},
    {"non", "n aa2 n", false},
    {"dis", "d ih0 s", false},
    {"mis", "m ih0 s", false},
    {"photo", "f ow2 t ow0", true},
    {"hydro", "hh ay2 d r ow0", true},
    {"micro", "m ay2 k r ow0", true},
    {"socio", "s ow2 s iy0 ow0", true},
    {"geo", "jh iy2 ow0", true},
    {"bio", "b ay2 ow0", true},
}};
constexpr Beginning kUn{"un", "ah0 n", false};

// Words that look built of a word and an ending and are not, or whose stress moves: busy-ness is
// business only in its old sense, supple-ment never; prefer, compare, admire and repute move
// their stress before -able (ˈprɛfərəbəl), and educable is no educe-able.
bool IsException(std::string_view stem, const Ending& ending) {
    static constexpr std::array<std::string_view, 1> kNoNess{"busy"};
    static constexpr std::array<std::string_view, 1> kNoMent{"supple"};
    static constexpr std::array<std::string_view, 7> kNoAble{
        "prefer", "compare", "admire", "repute", "lament", "refer", "educe"};
    const auto in = [&](const auto& table) {
        return std::find(table.begin(), table.end(), stem) != table.end();
    };
    if (ending.letters == "ness") {
        return in(kNoNess);
    }
    if (ending.letters == "ment" || ending.letters == "ments") {
        return in(kNoMent);
    }
    if (ending.letters == "able" || ending.letters == "ably") {
        return in(kNoAble);
    }
    return false;
}

// Words that begin like a prefix and a word and are neither (mis-chief, dis-aster, un-ion ...).
bool IsNoPrefix(std::string_view word, const Beginning& beginning) {
    if (beginning.letters == "un") {
        for (std::string_view uni : {"unio", "unit", "univ", "unis"}) {
            if (StartsWith(word, uni)) {
                return true;
            }
        }
    }
    // dis- and mis- before s are said with one s, and are mostly other words (dissolve).
    if ((beginning.letters == "dis" || beginning.letters == "mis") && word.size() > 3 &&
        word[3] == 's') {
        return true;
    }
    return word == "mischief" || word == "mischievous" || word == "disaster" ||
           word == "disastrous";
}

// The known words a word with `ending` may be built of, the likeliest first.
std::vector<std::string> StemsBefore(std::string_view word, const Ending& ending) {
    std::vector<std::string> stems;
    if (!EndsWith(word, ending.letters)) {
        return stems;
    }
    const std::string base(word.substr(0, word.size() - ending.letters.size()));
    stems.push_back(base);
    if (!base.empty() && base.back() == 'i') {
        stems.push_back(base.substr(0, base.size() - 1) + "y");  // happiness, quantifiable
    }
    if (ending.vowelFirst) {
        stems.push_back(base + "e");  // manageable, desirable
    }
    if (ending.letters == "ly" && base.size() >= 3) {
        stems.push_back(base + "le");  // gently
        if (EndsWith(base, "ical")) {
            stems.push_back(base.substr(0, base.size() - 2));  // hydroponically: -ic
        }
    }
    return stems;
}

// The known word's phones (one primary stress) with the ending's added; none where the word
// cannot take it so.
std::optional<Phones> WithEnding(Phones stem, const std::string& stemSpelling,
                                 std::string_view word, const Ending& ending) {
    Phones added = Split(ending.phones);
    const bool ly = ending.letters == "ly";
    if (ending.vowelFirst && Syllables(stem) < 2) {
        return std::nullopt;  // cap-able, prob-able: Latin words, not a verb and -able
    }
    if (ly && EndsWith(word, "lly") && EndsWith(stemSpelling, "l")) {
        if (EndsWith(stemSpelling, "ll") || stem.empty() || Base(stem.back()) != "l") {
            return std::nullopt;
        }
        added = Split("iy0");  // accidental → accidentally: one l said
        if (EndsWith(stemSpelling, "ical") && EndsInSchwaL(stem)) {
            stem.erase(stem.end() - 2);  // practically: ˈpræktɪklɪ
        }
    } else if (ly && EndsWith(stemSpelling, "le") && !EndsWith(word, "lely")) {
        if (!EndsInSchwaL(stem)) {
            return std::nullopt;  // holy is no hole-ly
        }
        stem.erase(stem.end() - 2);  // gentle → gently: the l is the syllable's
        added = Split("iy0");
    } else if (ly && EndsWith(word, "ically") && EndsWith(stemSpelling, "ic")) {
        // hydroponic → hydroponically, ɪklɪ
    } else if (ly && EndsWith(stemSpelling, "y") && EndsWith(word, "ily")) {
        if (stem.empty() || Base(stem.back()) != "iy") {
            return std::nullopt;
        }
        added = Split("ax0 l iy0");  // happy → happily
        stem.pop_back();
    } else if (ly && EndsWith(stemSpelling, "ed") && stem.size() >= 2 &&
               IsOneOf(stem.back(), {"t", "d"}) && !IsVowelPhone(stem[stem.size() - 2])) {
        // markedly, supposedly: the -ed is a syllable before -ly (ˈmɑrkɪdlɪ)
        stem.back() = "d";
        stem.insert(stem.end() - 1, "ih0");
    } else if (!ending.vowelFirst && !stem.empty() && stem.back() == "iy0") {
        stem.back() = "ih0";  // happiness: KK's ɪ, as at the word's end
    }
    stem.insert(stem.end(), added.begin(), added.end());
    return stem;
}

std::optional<Phones> WithBeginning(std::string_view word, const Beginning& beginning,
                                    const StemPhones& stem) {
    if (word.size() <= beginning.letters.size() || !StartsWith(word, beginning.letters) ||
        IsNoPrefix(word, beginning)) {
        return std::nullopt;
    }
    // A word of five letters or more: un-ion and socio-logy are no such words.
    const std::string rest(word.substr(beginning.letters.size()));
    if (rest.size() < 5 || !CanBeWord(rest)) {
        return std::nullopt;
    }
    const auto restPhones = stem(rest, PartOfSpeech::None);
    // Before a word of one or two syllables a combining form makes a compound stressed on
    // itself (ˈfotəˌɡræf), which the rules say better.
    if (!restPhones || (beginning.combining && Syllables(*restPhones) < 3)) {
        return std::nullopt;
    }
    Phones phones = Split(beginning.phones);
    const Phones own = OnePrimaryStress(*restPhones, rest);
    phones.insert(phones.end(), own.begin(), own.end());
    return phones;
}

}  // namespace

std::optional<std::vector<std::string>> DerivedPhones(std::string_view lowerCaseWord,
                                                      const StemPhones& stem) {
    const std::string_view word = lowerCaseWord;
    for (const Ending& ending : kEndings) {
        for (const std::string& stemSpelling : StemsBefore(word, ending)) {
            if (!CanBeWord(stemSpelling) || IsException(stemSpelling, ending)) {
                continue;
            }
            const auto phones = stem(stemSpelling, ending.stem);
            if (!phones) {
                continue;
            }
            if (auto derived = WithEnding(OnePrimaryStress(*phones, stemSpelling), stemSpelling,
                                          word, ending)) {
                return derived;
            }
        }
    }
    for (const Beginning& beginning : kBeginnings) {
        if (auto phones = WithBeginning(word, beginning, stem)) {
            return phones;
        }
    }
    return WithBeginning(word, kUn, stem);
}

void WeakenLatinPrefix(std::string_view lowerCaseWord, std::vector<std::string>& phones,
                       const StemPhones& stem) {
    const std::string_view word = lowerCaseWord;
    std::string_view prefix;
    for (std::string_view candidate : {"pre", "re", "de", "be", "e"}) {
        if (StartsWith(word, candidate)) {
            prefix = candidate;
            break;
        }
    }
    // The prefix's vowel is the word's first, unstressed i, and the next vowel is stressed.
    std::vector<std::size_t> vowels;
    for (std::size_t i = 0; i < phones.size(); ++i) {
        if (IsVowelPhone(phones[i])) {
            vowels.push_back(i);
        }
    }
    if (prefix.empty() || word.size() < prefix.size() + 4 || vowels.size() < 2 ||
        phones[vowels[0]] != "iy0" || phones[vowels[1]].back() != '1' ||
        vowels[0] + 1 != prefix.size()) {
        return;
    }
    const std::string rest(word.substr(prefix.size()));
    if (stem(rest, PartOfSpeech::None)) {
        return;  // re-cycle, pre-arrange: said with i
    }
    phones[vowels[0]] = "ih0";
}

}  // namespace verbamatic
