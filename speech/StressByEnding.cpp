#include "StressByEnding.h"

#include <algorithm>

#include "CmuPhones.h"

namespace verbamatic {

namespace {

bool IsVowelLetter(char c) {
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

using cmu_phones::Base;
using cmu_phones::IsVowelPhone;
using cmu_phones::Stress;

struct Group {
    std::size_t at;
    std::size_t size;
};

// The runs of vowel letters, each a syllable: y after a consonant is a vowel, u after q is not,
// and an e after a consonant at the end is silent.
std::vector<Group> VowelGroups(std::string_view word) {
    std::vector<Group> groups;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        const bool vowel = (IsVowelLetter(c) && !(c == 'u' && i > 0 && word[i - 1] == 'q')) ||
                           (c == 'y' && i > 0 && !IsVowelLetter(word[i - 1]));
        if (!vowel) {
            continue;
        }
        if (!groups.empty() && groups.back().at + groups.back().size == i) {
            ++groups.back().size;
        } else {
            groups.push_back({i, 1});
        }
    }
    const bool silentE =
        word.size() >= 3 && word.back() == 'e' && !IsVowelLetter(word[word.size() - 2]);
    if (silentE && !groups.empty() && groups.back().at == word.size() - 1) {
        groups.pop_back();
    }
    return groups;
}

// The short vowel a stressed syllable has before the endings (trisyllabic laxing): none where
// the spelling does not say it plainly.
std::optional<std::string> ShortVowel(std::string_view word, const Group& group) {
    if (group.size != 1) {
        return std::nullopt;
    }
    const char letter = word[group.at];
    const char next = group.at + 1 < word.size() ? word[group.at + 1] : '\0';
    switch (letter) {
        case 'a':
            return std::string("ae");
        case 'e':
            return std::string("eh");
        case 'i':
        case 'y':
            return std::string("ih");
        case 'o':
            return std::string(next == 'r' ? "ao" : "aa");
        case 'u': {
            // ʌ in a closed syllable (subjugate); an open u is ju or u, which the spelling
            // leaves open.
            const std::size_t after = group.at + 1;
            const bool closed = after + 1 < word.size() && !IsVowelLetter(word[after]) &&
                                !IsVowelLetter(word[after + 1]) && word[after + 1] != 'y';
            return closed ? std::optional<std::string>("ah") : std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

// The few words in -ic stressed a syllable earlier, as the Greek and Arabic they come from.
bool IsEarlyStressedIc(std::string_view word) {
    static constexpr std::string_view kWords[] = {
        "arabic",  "arithmetic", "arsenic", "bishopric", "catholic", "choleric", "climacteric",
        "heretic", "impolitic",  "lunatic", "politic",   "rhetoric", "turmeric"};
    return std::find(std::begin(kWords), std::end(kWords), word) != std::end(kWords);
}

// The endings whose i is said as part of ʃ or dʒ before them, one weak syllable.
bool ShEnding(std::string_view word) {
    for (std::string_view ending : {"tial", "cial", "tian", "cian", "tious", "cious", "xious",
                                    "gious", "geous", "tially", "cially", "tiously", "ciously"}) {
        if (word.ends_with(ending)) {
            return true;
        }
    }
    return false;
}

// The Latin endings whose stress the weight of the syllable before them decides; not the native
// -ment, which keeps its word's stress (dɪˈvɛləpmənt).
bool LatinWeightEnding(std::string_view word) {
    if (word.ends_with('s')) {
        word.remove_suffix(1);
    }
    if (word.ends_with("ment")) {
        return false;
    }
    const std::size_t length = word.ends_with("ence") || word.ends_with("ance") ? 4
                               : word.ends_with("ent") || word.ends_with("ant") ? 3
                                                                                : 0;
    // Not after a vowel letter: the i of -ient and -iance is a consonant's (ʃ, j) or a
    // syllable of its own, which the rule does not see.
    return length != 0 && word.size() > length && !IsVowelLetter(word[word.size() - length - 1]);
}

// A syllable is heavy with a long vowel (two vowel letters, or the guess's own long vowel:
// kəmˈponənt) or closed by two consonants (rɪˈpɛlənt): ch, sh, th, ph, gh, ck and qu are one,
// and a stop or f before r or l opens the syllable as in Latin (ˈɪmɪɡrənt).
bool IsHeavy(std::string_view word, const Group& syllable, const Group& next,
             std::string_view vowel) {
    if (syllable.size >= 2 || vowel == "ey" || vowel == "ay" || vowel == "ow" || vowel == "uw" ||
        vowel == "aw" || vowel == "oy") {
        return true;
    }
    std::string consonants;
    for (std::size_t i = syllable.at + syllable.size; i < next.at; ++i) {
        const char c = word[i];
        if (!consonants.empty()) {
            const char before = consonants.back();
            const bool digraph = (c == 'h' && (before == 'c' || before == 's' || before == 't' ||
                                               before == 'p' || before == 'g')) ||
                                 (c == 'k' && before == 'c') || (c == 'u' && before == 'q');
            if (digraph) {
                continue;
            }
        }
        consonants.push_back(c);
    }
    if (consonants.find('x') != std::string::npos) {
        return true;
    }
    if (consonants.size() == 2 && (consonants[1] == 'r' || consonants[1] == 'l') &&
        std::string_view("bcdgkptf").find(consonants[0]) != std::string_view::npos) {
        return false;
    }
    return consonants.size() >= 2;
}

}  // namespace

std::optional<std::vector<std::string>> StressedByEnding(std::string_view word,
                                                         std::span<const std::string> phones) {
    std::vector<std::size_t> vowels;  // index in `phones` of each syllable's vowel
    for (std::size_t i = 0; i < phones.size(); ++i) {
        if (IsVowelPhone(phones[i])) {
            vowels.push_back(i);
        }
    }
    const std::size_t count = vowels.size();
    if (count < 3) {
        return std::nullopt;
    }
    const auto primary = std::find_if(vowels.begin(), vowels.end(),
                                      [&](std::size_t v) { return Stress(phones[v]) == 1; });
    const std::size_t stressed =
        primary == vowels.end() ? count : static_cast<std::size_t>(primary - vowels.begin());
    std::size_t target = count - 3;
    bool secondaryOnly = false;
    bool laxOnly = false;  // stressed where it belongs, but with a long vowel
    bool latinWeight = false;
    bool nym = false;
    bool longBeforeOne = false;  // a, e, o, u long before one consonant (ɔˈdeʃəs)
    // -ate, -ute and -ude (ˈkɑnsəˌkret, ɪˈrɛzəˌlut, ˈplætəˌtud): only a guess that stresses the
    // ending itself; not -iate, -uate, -eate, which keep the stress next to them (ɪˈnibrɪˌet).
    const bool ate = word.ends_with("ate");
    const bool fullEnding = ate || word.ends_with("ute") || word.ends_with("ude");
    if (fullEnding) {
        const char before = word.size() >= 4 ? word[word.size() - 4] : '\0';
        if (stressed != count - 1 || Base(phones[vowels.back()]) != (ate ? "ey" : "uw") ||
            IsVowelLetter(before)) {
            return std::nullopt;
        }
    } else if (word.ends_with("ity")) {
        laxOnly = stressed == target;
    } else if (ShEnding(word)) {
        // -tial, -cious, -tian, -gious ...: their i is the ʃ or dʒ, and the syllable before
        // them takes the stress (ˌpɛstəˈlɛnʃəl).
        target = count - 2;
        longBeforeOne = true;
        if (stressed == target) {
            return std::nullopt;
        }
    } else if (word.ends_with("nym")) {
        // -onym, -anym: the third syllable from the end, -nym's own secondary (ˈæntəˌnɪm,
        // ˈhɑməˌnɪm), the one between weak.
        nym = true;
        if (count != 3 || stressed == target) {
            return std::nullopt;
        }
    } else if (word.ends_with("ic") || word.ends_with("ical")) {
        // -ic and -ical stress the syllable before them (ˌkaɪˈmɛrɪk, foˈklɔrɪk), wherever the
        // rules put it.
        target = count - (word.ends_with("ic") ? 2 : 3);
        if (stressed == target || IsEarlyStressedIc(word)) {
            return std::nullopt;
        }
    } else if (LatinWeightEnding(word)) {
        // -ence, -ance, -ent, -ant: the Latin rule, checked below once the syllables are
        // known.
        latinWeight = true;
    } else if (word.ends_with("ion")) {
        // Four syllables stressed before -ion: the first takes a secondary stress, with its
        // full vowel (ˌsɛrəˈbreʃən, ˌvæləˈdɪkʃən), where the rules weaken it.
        // Not pre-, re-, de-, whose vowel is long there (ˌpriməˈnɪʃən), nor an r-coloured vowel
        // the rules made of a vowel and r.
        const bool latinPrefix =
            word.starts_with("pre") || word.starts_with("re") || word.starts_with("de");
        if (count != 4 || stressed != 2 || Stress(phones[vowels[0]]) != 0 || latinPrefix ||
            Base(phones[vowels[0]]) == "er") {
            return std::nullopt;
        }
        secondaryOnly = true;
    } else {
        return std::nullopt;
    }
    const std::vector<Group> groups = VowelGroups(word);
    if (groups.size() != count) {
        return std::nullopt;
    }
    if (secondaryOnly) {
        target = 0;
    }
    if (latinWeight) {
        // A heavy syllable before the ending takes the stress (ɪˈfʌldʒəns, rɪˈmɑnstrəns); a
        // light one leaves it to the syllable before (mjuˈnɪfəsəns, ˈɛləfənt). Not a vowel
        // before r, long or short as the word has it (ˌkoˈhɪrənt, ˈrɛvərəns), nor circum-, a
        // word's own first part (ˌsɝkəmˈvɛnt).
        const std::size_t after = groups[count - 2].at + groups[count - 2].size;
        if (word[after] == 'r' || word.starts_with("circum")) {
            return std::nullopt;
        }
        target =
            IsHeavy(word, groups[count - 2], groups[count - 1], Base(phones[vowels[count - 2]]))
                ? count - 2
                : count - 3;
        if (stressed == target) {
            return std::nullopt;
        }
    }
    std::vector<std::string> stressedRight(phones.begin(), phones.end());
    if (laxOnly) {
        // The stressed vowel before -ity is short as the spelling gives it (vɪˈvæsətɪ,
        // səˈrɛnətɪ, dɪˈvɪnətɪ), where the rules say the letter's long vowel. Not before r,
        // whose vowel the r colours (ˈrɛrətɪ).
        std::string& vowel = stressedRight[vowels[target]];
        const std::string_view base = Base(vowel);
        const std::size_t after = groups[target].at + groups[target].size;
        const bool tense = base == "ey" || base == "iy" || base == "ay" || base == "ow";
        const auto lax = ShortVowel(word, groups[target]);
        if (!tense || !lax || (after < word.size() && word[after] == 'r')) {
            return std::nullopt;
        }
        vowel = *lax + "1";
        return stressedRight;
    }
    std::string& vowel = stressedRight[vowels[target]];
    const std::string_view base = Base(vowel);
    const bool reduced = base == "ax" || base == "ah" || base == "ih" || base == "iy" ||
                         base == "eh" || Stress(vowel) == 0;
    const char digit = secondaryOnly ? '2' : '1';
    const std::size_t after = groups[target].at + groups[target].size;
    const bool rBeforeVowel =
        after + 1 < word.size() && word[after] == 'r' && IsVowelLetter(word[after + 1]);
    const auto shortVowel = ShortVowel(word, groups[target]);
    bool insertR = false;
    if (base == "er" && rBeforeVowel && shortVowel) {
        // The rules' ɚ of a vowel and r is, stressed before another vowel, the vowel's own
        // short sound and r (foˈklɔrɪk, bɑrˈbærɪk).
        vowel = *shortVowel + digit;
        insertR = true;
    } else if (base == "er") {
        vowel = std::string("er") + digit;
    } else if (reduced && longBeforeOne && groups[target].size == 1 &&
               word[groups[target].at] != 'i' && word[groups[target].at] != 'y' &&
               !IsVowelLetter(word[after]) && IsVowelLetter(word[after + 1])) {
        // Latin's long vowel before a single consonant and -ious, -ial (ˈspeʃəs, fəˈsiʃəs,
        // prɪˈkoʃəs): only i is short there (ˌɑrtəˈfɪʃəl).
        switch (word[groups[target].at]) {
            case 'a':
                vowel = std::string("ey") + digit;
                break;
            case 'e':
                vowel = std::string("iy") + digit;
                break;
            case 'o':
                vowel = std::string("ow") + digit;
                break;
            default:
                vowel = std::string("uw") + digit;
                break;
        }
    } else if (reduced) {
        const auto full = ShortVowel(word, groups[target]);
        if (!full) {
            return std::nullopt;
        }
        vowel = *full + digit;
    } else if (word.ends_with("ity") && shortVowel && word[after] != 'r' &&
               (base == "ey" || base == "ay" || base == "ow")) {
        vowel = *shortVowel + digit;  // short before -ity, as below (ˌpɝtnˈæsətɪ)
    } else {
        vowel = std::string(base) + digit;
    }
    if (stressed < count && !secondaryOnly) {
        // The old stresses become secondary; after the new one they go (ˈpoɪzənɪk, not ˌnɪk),
        // but for the -ate, -ute and -ude, which keep theirs (ˈkɑnsəˌkret).
        for (std::size_t v = 0; v < count; ++v) {
            std::string& other = stressedRight[vowels[v]];
            if (v == target || Stress(other) != 1) {
                continue;
            }
            const bool keepsSecondary = v < target || fullEnding;
            other = std::string(Base(other)) + (keepsSecondary ? "2" : "0");
            if (latinWeight && v == count - 1) {
                other = "ax0";  // the ending's vowel, weak once unstressed (rɪˈmɑnstrəns)
            }
        }
    }
    if (nym) {
        stressedRight[vowels[1]] = "ax0";
        stressedRight[vowels[2]] = "ih2";
    }
    if (insertR) {
        stressedRight.insert(
            stressedRight.begin() + static_cast<std::ptrdiff_t>(vowels[target]) + 1, "r");
    }
    return stressedRight;
}

std::optional<std::vector<std::string>> VerbAte(std::string_view word,
                                                std::span<const std::string> phones) {
    if (!word.ends_with("ate") || phones.size() < 3 || Base(phones.back()) != "t") {
        return std::nullopt;
    }
    const std::string& vowel = phones[phones.size() - 2];
    const std::string_view base = Base(vowel);
    // A guess with no primary stress would find it on the -ate made full: left as it is.
    const bool primary = std::any_of(phones.begin(), phones.end(), [](const std::string& p) {
        return IsVowelPhone(p) && Stress(p) == 1;
    });
    if (Stress(vowel) != 0 || !(base == "ax" || base == "ah" || base == "ih") || !primary) {
        return std::nullopt;
    }
    std::vector<std::string> verb(phones.begin(), phones.end());
    verb[verb.size() - 2] = "ey2";
    return verb;
}

std::optional<std::vector<std::string>> StressedAfterBe(std::string_view word,
                                                        std::span<const std::string> phones) {
    if (!word.starts_with("be") || word.size() < 5) {
        return std::nullopt;
    }
    // be- and then one consonant letter or s and others (be-daub, be-smirch, be-stride): not
    // the letters of bedrock, benzene or belly, which are no prefix.
    const std::string_view rest = word.substr(2);
    const bool prefix = (!IsVowelLetter(rest[0]) && IsVowelLetter(rest[1])) ||
                        (rest[0] == 's' && !IsVowelLetter(rest[1]));
    if (!prefix || rest[0] == 'y') {
        return std::nullopt;
    }
    std::vector<std::size_t> vowels;
    for (std::size_t i = 0; i < phones.size(); ++i) {
        if (IsVowelPhone(phones[i])) {
            vowels.push_back(i);
        }
    }
    if (vowels.size() != 2 || Stress(phones[vowels[0]]) != 1 || vowels[0] != 1) {
        return std::nullopt;
    }
    const std::string_view second = Base(phones[vowels[1]]);
    const bool full = second == "iy" || second == "ey" || second == "ay" || second == "ow" ||
                      second == "uw" || second == "ao" || second == "aw" || second == "oy" ||
                      second == "er" || second == "aa";
    // A last syllable's y is the weak i of happy (ˈbɛvɪ), not a full vowel.
    const bool happyY = second == "iy" && vowels[1] + 1 == phones.size() && word.back() == 'y';
    if (!full || happyY) {
        return std::nullopt;
    }
    std::vector<std::string> stressed(phones.begin(), phones.end());
    stressed[vowels[0]] = "ih0";
    stressed[vowels[1]] = std::string(second) + "1";
    return stressed;
}

}  // namespace verbamatic
