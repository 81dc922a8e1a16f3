#include "WordForms.h"

#include <algorithm>

namespace verbamatic {

namespace {

bool IsVowel(char c) {
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

// Groups of vowel letters; y counts as a vowel after a consonant (my, happy). A final silent e
// after a consonant starts no syllable of its own (make, hope).
int SyllableGroups(std::string_view word) {
    int groups = 0;
    bool inGroup = false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        // "qu": the u belongs to the consonant (quit, quiz).
        const bool quU = c == 'u' && i > 0 && word[i - 1] == 'q';
        const bool vowel = (IsVowel(c) && !quU) || (c == 'y' && i > 0 && !IsVowel(word[i - 1]));
        if (vowel && !inGroup) {
            ++groups;
        }
        inGroup = vowel;
    }
    if (groups > 1 && word.size() > 2 && word.back() == 'e' && !IsVowel(word[word.size() - 2]) &&
        !word.ends_with("le")) {
        --groups;
    }
    return groups;
}

// A word that ends in one short vowel letter and one consonant that may double: stop, plan, quit.
bool EndsConsonantVowelConsonant(std::string_view word) {
    const std::size_t n = word.size();
    if (n < 2) {
        return false;
    }
    const char last = word[n - 1];
    const char vowel = word[n - 2];
    if (IsVowel(last) || last == 'w' || last == 'x' || last == 'y' || !IsVowel(vowel)) {
        return false;
    }
    if (n == 2) {
        return true;  // up: upped
    }
    const char before = word[n - 3];
    return !IsVowel(before) || (before == 'u' && n >= 4 && word[n - 4] == 'q');
}

bool IsSibilantEnd(std::string_view word) {
    return word.ends_with("s") || word.ends_with("x") || word.ends_with("z") ||
           word.ends_with("ch") || word.ends_with("sh");
}

void Add(std::vector<std::string>& forms, std::string form) {
    if (std::find(forms.begin(), forms.end(), form) == forms.end()) {
        forms.push_back(std::move(form));
    }
}

}  // namespace

void CIrregularForms::AddExceptions(std::string_view lines) {
    std::size_t start = 0;
    while (start < lines.size()) {
        std::size_t end = lines.find('\n', start);
        if (end == std::string_view::npos) {
            end = lines.size();
        }
        std::string_view line = lines.substr(start, end - start);
        start = end + 1;
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos || space == 0) {
            continue;
        }
        const std::string_view form = line.substr(0, space);
        if (form.find('_') != std::string_view::npos) {
            continue;
        }
        std::size_t at = space + 1;
        while (at < line.size()) {
            std::size_t next = line.find(' ', at);
            if (next == std::string_view::npos) {
                next = line.size();
            }
            std::string_view base = line.substr(at, next - at);
            at = next + 1;
            if (!base.empty() && base.back() == '\r') {
                base.remove_suffix(1);
            }
            if (base.empty() || base.find('_') != std::string_view::npos || base == form) {
                continue;
            }
            auto& forms = m_forms[std::string(base)];
            if (std::find(forms.begin(), forms.end(), form) == forms.end()) {
                forms.emplace_back(form);
                ++m_count;
            }
        }
    }
}

const std::vector<std::string>& CIrregularForms::FormsOf(std::string_view base) const {
    static const std::vector<std::string> kNone;
    const auto found = m_forms.find(std::string(base));
    return found != m_forms.end() ? found->second : kNone;
}

std::vector<std::string> WordForms(std::string_view word, const CIrregularForms* irregular,
                                   const IsKnownWord& isKnown) {
    std::vector<std::string> forms{std::string(word)};
    if (word.size() < 2 ||
        !std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
        return forms;  // "a" + "s" is another word; so are forms of "x-ray" or "I"
    }
    const std::string w(word);
    const std::size_t n = w.size();
    const char last = w[n - 1];
    const char beforeLast = w[n - 2];
    const bool consonantY = last == 'y' && !IsVowel(beforeLast);

    // -s
    if (consonantY) {
        Add(forms, w.substr(0, n - 1) + "ies");
    } else if (IsSibilantEnd(w)) {
        Add(forms, w + "es");
    } else if (last == 'o' && !IsVowel(beforeLast)) {
        Add(forms, w + "es");  // potatoes, goes; photos too
        Add(forms, w + "s");
    } else {
        Add(forms, w + "s");
    }

    // -ed and -ing
    std::vector<std::string> edIng;
    if (last == 'e') {
        edIng.push_back(w + "d");
        if (w.ends_with("ie")) {
            edIng.push_back(w.substr(0, n - 2) + "ying");  // die: dying
        } else if (w.ends_with("ee") || w.ends_with("ye") || w.ends_with("oe")) {
            edIng.push_back(w + "ing");  // agreeing, dyeing, hoeing
        } else {
            edIng.push_back(w.substr(0, n - 1) + "ing");  // make: making
        }
    } else if (consonantY) {
        edIng.push_back(w.substr(0, n - 1) + "ied");
        edIng.push_back(w + "ing");  // studying
    } else if (EndsConsonantVowelConsonant(w) && SyllableGroups(w) == 1) {
        edIng.push_back(w + last + "ed");  // stop: stopped, not "stoped"
        edIng.push_back(w + last + "ing");
    } else {
        // Several syllables: the stress decides whether the consonant doubles; the lists give
        // the doubled forms, the plain ones are the rule (visited, happened).
        const bool plain = !(isKnown && isKnown(w + "e"));  // unit: "united" is unite's
        if (plain) {
            edIng.push_back(w + "ed");
            edIng.push_back(w + "ing");
        }
    }
    for (auto& form : edIng) {
        Add(forms, std::move(form));
    }
    if (irregular != nullptr) {
        for (const std::string& form : irregular->FormsOf(w)) {
            Add(forms, form);
        }
    }
    return forms;
}

}  // namespace verbamatic
