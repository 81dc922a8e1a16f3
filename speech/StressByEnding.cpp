#include "StressByEnding.h"

#include <algorithm>

namespace verbamatic {

namespace {

bool IsVowelLetter(char c) {
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

std::string_view Base(std::string_view phone) {
    if (!phone.empty() && phone.back() >= '0' && phone.back() <= '2') {
        phone.remove_suffix(1);
    }
    return phone;
}

int Stress(std::string_view phone) {
    return !phone.empty() && phone.back() >= '0' && phone.back() <= '2' ? phone.back() - '0' : 0;
}

bool IsVowelPhone(std::string_view phone) {
    static constexpr std::string_view kVowels[] = {"aa", "ae", "ah", "ao", "aw", "ax", "ay", "eh",
                                                   "er", "ey", "ih", "iy", "ow", "oy", "uh", "uw"};
    return std::find(std::begin(kVowels), std::end(kVowels), Base(phone)) != std::end(kVowels);
}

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
        "arabic",   "arithmetic", "arsenic", "bishopric", "catholic", "choleric", "climacteric",
        "heretic",  "impolitic",  "lunatic", "politic",   "rhetoric", "turmeric"};
    return std::find(std::begin(kWords), std::end(kWords), word) != std::end(kWords);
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
    } else if (word.ends_with("ic") || word.ends_with("ical")) {
        // -ic and -ical stress the syllable before them (ˌkaɪˈmɛrɪk, foˈklɔrɪk), wherever the
        // rules put it.
        target = count - (word.ends_with("ic") ? 2 : 3);
        if (stressed == target || IsEarlyStressedIc(word)) {
            return std::nullopt;
        }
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
    } else if (reduced) {
        const auto full = ShortVowel(word, groups[target]);
        if (!full) {
            return std::nullopt;
        }
        vowel = *full + digit;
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
        }
    }
    if (insertR) {
        stressedRight.insert(stressedRight.begin() + static_cast<std::ptrdiff_t>(vowels[target]) + 1,
                             "r");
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
