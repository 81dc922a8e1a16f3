#include "GuessRepairs.h"

#include <algorithm>
#include <string>

#include "CmuPhones.h"

namespace verbamatic {

namespace {

bool IsVowelLetter(char c) {
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

using cmu_phones::Base;
using cmu_phones::IsVowelPhone;
using cmu_phones::Stress;

std::size_t Count(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos;
         at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// qu before a vowel is kw (antiquary, equidistant), but for the French -que, -quet and -queur
// (antique, croquet, liqueur): w after the k the guess left bare, where there is one such k
// for each such qu and no w at all.
bool PutWAfterQ(std::string_view word, std::vector<std::string>& phones) {
    std::size_t qus = 0;
    for (std::size_t i = 0; i + 2 < word.size(); ++i) {
        if (word[i] == 'q' && word[i + 1] == 'u' && IsVowelLetter(word[i + 2])) {
            const std::string_view rest = word.substr(i + 2);
            if (rest == "e" || rest == "es" || rest.starts_with("et") || rest.starts_with("eu")) {
                return false;
            }
            ++qus;
        }
    }
    if (qus == 0 ||
        std::any_of(phones.begin(), phones.end(), [](const std::string& p) { return p == "w"; })) {
        return false;
    }
    std::vector<std::size_t> bareK;
    for (std::size_t i = 0; i + 1 < phones.size(); ++i) {
        if (phones[i] == "k" && IsVowelPhone(phones[i + 1])) {
            bareK.push_back(i);
        }
    }
    if (bareK.size() != qus || Count(word, "c") + Count(word, "k") + Count(word, "x") != 0) {
        return false;
    }
    for (auto k = bareK.rbegin(); k != bareK.rend(); ++k) {
        phones.insert(phones.begin() + static_cast<std::ptrdiff_t>(*k) + 1, "w");
    }
    return true;
}

// -ice after a stressed syllable is ɪs (ˈɔspɪs, ˈɔrəfɪs, ˈprɛdʒədɪs); only a word that stresses
// the -ice alone says aɪs (dɪˈvaɪs).
bool WeakenIce(std::string_view word, std::vector<std::string>& phones) {
    const std::size_t n = phones.size();
    if (!word.ends_with("ice") || n < 3 || phones[n - 1] != "s" || Base(phones[n - 2]) != "ay") {
        return false;
    }
    const bool earlierStress = std::any_of(phones.begin(), phones.end() - 2, [](const auto& p) {
        return IsVowelPhone(p) && Stress(p) == 1;
    });
    if (!earlierStress) {
        return false;
    }
    phones[n - 2] = "ih0";
    return true;
}

// au is ɔ in English words (ˈɔspɪs, bɪˈdɔb); the rules' aʊ belongs to German words, which a
// dictionary holds. Where each au of the spelling has its aw and no ou or ow could be one.
bool AuAsAw(std::string_view word, std::vector<std::string>& phones) {
    const std::size_t aus = Count(word, "au");
    if (aus == 0 || Count(word, "ou") + Count(word, "ow") != 0) {
        return false;
    }
    std::size_t aws = 0;
    for (const std::string& phone : phones) {
        aws += Base(phone) == "aw" ? 1 : 0;
    }
    if (aws != aus) {
        return false;
    }
    for (std::string& phone : phones) {
        if (Base(phone) == "aw") {
            phone = "ao" + phone.substr(2);
        }
    }
    return true;
}

// The doubled consonant after a word's first vowel is a Latin prefix's, said once
// (əˈɡrɛs, ˌæɡrəˈɡeʃən, dɪˈsɪmjəˌlet); not after un- or mis-, whose n and s are heard twice
// (ʌnˈnemd).
bool SayDoubledOnce(std::string_view word, std::vector<std::string>& phones) {
    std::size_t vowel = 0;
    while (vowel < word.size() && !IsVowelLetter(word[vowel])) {
        ++vowel;
    }
    if (vowel > 1 || vowel + 2 >= word.size() || word[vowel + 1] != word[vowel + 2] ||
        IsVowelLetter(word[vowel + 1]) || word.starts_with("un") || word.starts_with("mis")) {
        return false;
    }
    for (std::size_t i = 1; i + 1 < phones.size(); ++i) {
        if (!IsVowelPhone(phones[i]) && phones[i] == phones[i + 1] && IsVowelPhone(phones[i - 1]) &&
            std::count_if(phones.begin(), phones.begin() + static_cast<std::ptrdiff_t>(i),
                          [](const std::string& p) { return IsVowelPhone(p); }) == 1) {
            phones.erase(phones.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

// The u of -uity is a stressed syllable of its own (vəˈkjuətɪ, ˌæsəˈduətɪ), which the rules
// leave out after a consonant (ˈvækətɪ); ju after a lip or back consonant, u after t, d, n, s.
bool SayUity(std::string_view word, std::vector<std::string>& phones) {
    const std::size_t n = phones.size();
    if (!word.ends_with("uity") || n < 5 || phones[n - 1] != "iy0" || phones[n - 2] != "t" ||
        !IsVowelPhone(phones[n - 3]) || IsVowelPhone(phones[n - 4]) || Base(phones[n - 4]) == "w" ||
        Base(phones[n - 4]) == "y") {
        return false;
    }
    const std::string_view before = phones[n - 4];
    const bool yod = before == "k" || before == "p" || before == "b" || before == "f" ||
                     before == "v" || before == "m" || before == "g";
    // The old stress gives way; the syllable just before is weak (ˌpɝspɪˈkjuətɪ).
    std::size_t lastVowel = n;
    for (std::size_t i = 0; i + 4 < n; ++i) {
        if (IsVowelPhone(phones[i])) {
            lastVowel = i;
            if (Stress(phones[i]) == 1) {
                phones[i] = std::string(Base(phones[i])) + "2";
            }
        }
    }
    if (lastVowel < n && Base(phones[lastVowel]) == "iy") {
        phones[lastVowel] = "ih0";
    }
    phones[n - 3] = "ax0";
    phones.insert(phones.end() - 3, "uw1");
    if (yod) {
        phones.insert(phones.end() - 4, "y");
    }
    return true;
}

// A vowel and r the rules said twice, the vowel and then ɚ (pɔɚˈrɑsətɪ, ˌsɛmɪˈɛɚrɪd): the
// vowel and r before another vowel or as a stressed ɔr, ʊr (ˈaɪnˌkɔrn, æbˈdʒʊr), else ɚ alone
// with the vowel's primary stress, if it had that (ˈʃʊɡɚˌlaɪk). Only
// after vowels no ɚ follows in English; ɔ only where no aw or au could make it (ˈdrɔɚ).
bool SayVowelAndROnce(std::string_view word, std::vector<std::string>& phones) {
    bool changed = false;
    const bool awSpelt = Count(word, "aw") + Count(word, "au") != 0;
    for (std::size_t i = 0; i + 1 < phones.size(); ++i) {
        const std::string_view base = Base(phones[i]);
        const bool twice = base == "eh" || base == "ae" || base == "aa" || base == "ih" ||
                           base == "uh" || (base == "ao" && !awSpelt);
        if (!twice || phones[i + 1] != "er0") {
            continue;
        }
        const bool vowelAfter = i + 2 < phones.size() && IsVowelPhone(phones[i + 2]);
        const bool stressedBeforeR = Stress(phones[i]) != 0 && (base == "ao" || base == "uh");
        if (vowelAfter || stressedBeforeR) {
            phones[i + 1] = "r";
        } else {
            phones[i + 1] = Stress(phones[i]) == 1 ? "er1" : "er0";
            phones.erase(phones.begin() + static_cast<std::ptrdiff_t>(i));
        }
        changed = true;
    }
    return changed;
}

// -cheon and -geon are one weak syllable, tʃən and dʒən (ɛˈskʌtʃən, ˈbɝdʒən): the rules say
// the e as a syllable of its own or leave the o out.
bool SayEonAsOne(std::string_view word, std::vector<std::string>& phones) {
    const std::size_t n = phones.size();
    if (!(word.ends_with("cheon") || word.ends_with("geon")) || n < 3 || phones[n - 1] != "n") {
        return false;
    }
    if (phones[n - 2] == "jh" || phones[n - 2] == "ch") {
        phones.insert(phones.end() - 1, "ax0");
        return true;
    }
    if (n >= 4 && (phones[n - 3] == "iy0" || phones[n - 3] == "ih0") &&
        (phones[n - 4] == "jh" || phones[n - 4] == "ch") && IsVowelPhone(phones[n - 2])) {
        phones.erase(phones.end() - 3);
        return true;
    }
    return false;
}

// The g of -ager and -eger after a consonant is dʒ, the word's -age or -ege with -r (ˈfɔrɪdʒɚ,
// ˈɪntədʒɚ); not eager, meager or lager, whose g is hard.
bool SoftGBeforeEr(std::string_view word, std::vector<std::string>& phones) {
    const std::size_t n = phones.size();
    if (!(word.ends_with("ager") || word.ends_with("eger")) || word.size() < 7 ||
        IsVowelLetter(word[word.size() - 5]) || n < 2 || phones[n - 2] != "g" ||
        phones[n - 1] != "er0") {
        return false;
    }
    phones[n - 2] = "jh";
    return true;
}

// z is s before a voiceless consonant inside a word (æbˈskɑnd), as English allows no other.
bool DevoiceZ(std::vector<std::string>& phones) {
    bool changed = false;
    for (std::size_t i = 0; i + 1 < phones.size(); ++i) {
        const std::string& next = phones[i + 1];
        if (phones[i] == "z" && (next == "k" || next == "p" || next == "t" || next == "f" ||
                                 next == "ch" || next == "th" || next == "sh")) {
            phones[i] = "s";
            changed = true;
        }
    }
    return changed;
}

// A last -all is ɔl (ˈbɔl, ɪnˈstɔl), which the rules weaken to əl after a Latin prefix's doubled
// consonant (ˈæpəl): there it is ɔl and stressed, the prefix weak (əˈpɔl).
bool SayAll(std::string_view word, std::vector<std::string>& phones) {
    const std::size_t n = phones.size();
    if (!word.ends_with("all") || n < 3 || phones[n - 1] != "l" || !IsVowelPhone(phones[n - 2]) ||
        Base(phones[n - 2]) == "ao") {
        return false;
    }
    const bool latinPrefix =
        word.size() > 5 && IsVowelLetter(word[0]) && word[1] == word[2] && !IsVowelLetter(word[1]);
    if (!latinPrefix) {
        phones[n - 2] = "ao" + std::to_string(Stress(phones[n - 2]));
        return true;
    }
    for (std::size_t i = 0; i + 2 < n; ++i) {
        if (IsVowelPhone(phones[i])) {
            phones[i] = Base(phones[i]) == "ae" ? "ax0" : std::string(Base(phones[i])) + "0";
        }
    }
    phones[n - 2] = "ao1";
    return true;
}

}  // namespace

std::optional<std::vector<std::string>> RepairedGuess(std::string_view word,
                                                      std::span<const std::string> phones) {
    std::vector<std::string> repaired(phones.begin(), phones.end());
    bool changed = PutWAfterQ(word, repaired);
    changed = WeakenIce(word, repaired) || changed;
    changed = AuAsAw(word, repaired) || changed;
    changed = SayDoubledOnce(word, repaired) || changed;
    changed = SayUity(word, repaired) || changed;
    changed = SayVowelAndROnce(word, repaired) || changed;
    changed = SayEonAsOne(word, repaired) || changed;
    changed = SoftGBeforeEr(word, repaired) || changed;
    changed = DevoiceZ(repaired) || changed;
    changed = SayAll(word, repaired) || changed;
    if (!changed) {
        return std::nullopt;
    }
    return repaired;
}

}  // namespace verbamatic
