/*
 * Answers whether a lower-case word is in the dictionary, is a verb there, or is a regular form of
 * an entry. Each public query first runs LoadOnce, which fills the shared sets from the files in
 * m_folder on the first call. After that the sets are only read, so queries need no lock of their
 * own. Knows tries the word as it stands, then strips one ending and looks up the possible stems.
 */
#include "DictionaryWords.h"

#include <array>
#include <fstream>

namespace verbamatic {

namespace {

bool IsVowel(char c) {
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

}  // namespace

// Concurrent first callers wait in call_once until the sets are complete. A file that can't be
// opened yields no lines and is passed over, so IsAvailable turns false only when nothing was read
// from any of them.
void CDictionaryWords::LoadOnce() const {
    std::call_once(m_loaded, [this] {
        std::unordered_set<std::string> nounsAndAdjectives;  // to tell the verbs that are only that
        // index.*: a lemma first on each line (the licence's lines start with spaces); *.exc:
        // an irregular form first, then its lemma.
        for (const char* name : {"index.noun", "index.verb", "index.adj", "index.adv", "noun.exc",
                                 "verb.exc", "adj.exc", "adv.exc"}) {
            std::ifstream file(m_folder / name);
            for (std::string line; std::getline(file, line);) {
                if (line.empty() || line[0] == ' ') {
                    continue;
                }
                const std::string word = line.substr(0, line.find(' '));
                // An underscore joins the parts of a multi-word entry, which a single word could
                // never match.
                if (word.find('_') == std::string::npos) {
                    m_words.insert(word);
                    // Irregular forms go into m_words alone, so "went" from verb.exc is held as a
                    // lemma but not as a verb.
                    if (std::string_view(name) == "index.verb") {
                        m_verbs.insert(word);
                    } else if (std::string_view(name) == "index.noun" ||
                               std::string_view(name) == "index.adj") {
                        nounsAndAdjectives.insert(word);
                    }
                }
            }
        }
        // This has to wait until every file is read, since index.adj comes after index.verb.
        for (const std::string& verb : m_verbs) {
            if (nounsAndAdjectives.count(verb) == 0) {
                m_onlyVerbs.insert(verb);
            }
        }
    });
}

bool CDictionaryWords::IsAvailable() const {
    LoadOnce();
    return !m_words.empty();
}

bool CDictionaryWords::HoldsLemma(std::string_view lowerCaseWord) const {
    LoadOnce();
    return Holds(std::string(lowerCaseWord));
}

bool CDictionaryWords::HoldsVerb(std::string_view lowerCaseWord) const {
    LoadOnce();
    return m_verbs.count(std::string(lowerCaseWord)) > 0;
}

bool CDictionaryWords::HoldsOnlyAsVerb(std::string_view lowerCaseWord) const {
    LoadOnce();
    return m_onlyVerbs.count(std::string(lowerCaseWord)) > 0;
}

bool CDictionaryWords::Knows(std::string_view lowerCaseWord) const {
    LoadOnce();
    const std::string word(lowerCaseWord);
    if (word.empty() || Holds(word)) {
        return !word.empty();
    }
    // The stem left by each regular ending, and the stem's other spellings: e dropped before a
    // vowel (hoped), y turned i (carries), a consonant doubled (stopped).
    static constexpr std::array<std::string_view, 12> kEndings{
        "s", "es", "ed", "d", "ing", "er", "ers", "est", "ly", "ness", "ment", "ments"};
    for (std::string_view ending : kEndings) {
        // At least two letters must remain, which keeps stem.back() and the index arithmetic below
        // in range.
        if (word.size() < ending.size() + 2 || !word.ends_with(ending)) {
            continue;
        }
        const std::string stem = word.substr(0, word.size() - ending.size());
        if (Holds(stem) || Holds(stem + "e")) {
            return true;
        }
        if (stem.back() == 'i' && (Holds(stem.substr(0, stem.size() - 1) + "y") ||
                                   Holds(stem.substr(0, stem.size() - 1) + "le"))) {
            return true;
        }
        // "stopped" less "ed" gives "stopp", and dropping one p finds "stop".
        if (stem.size() >= 3 && stem.back() == stem[stem.size() - 2] && !IsVowel(stem.back()) &&
            Holds(stem.substr(0, stem.size() - 1))) {
            return true;
        }
        if (ending == "ly" && stem.ends_with("al") && Holds(stem.substr(0, stem.size() - 2))) {
            return true;  // basically
        }
    }
    return false;
}

}  // namespace verbamatic
