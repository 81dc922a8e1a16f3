#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>

namespace verbamatic {

// The English words a dictionary knows: WordNet's lemmas and irregular forms (Debian's
// wordnet-base), with the regular inflections of them (-s, -ed, -ing, -er, -est, -ly, -ness).
// flite's lexicon leaves out every word its letter-to-sound rules say right, so "not in the
// lexicon" alone cannot tell a word the rules got right from one they made up: a word known
// here was in the dictionary flite's lexicon was made from, or very likely so.
class CDictionaryWords {
public:
    static constexpr const char* kWordNetFolder = "/usr/share/wordnet";

    explicit CDictionaryWords(std::filesystem::path folder = kWordNetFolder)
        : m_folder(std::move(folder)) {}

    // Whether the dictionary could be read; without it no word can be told from a made-up one.
    bool IsAvailable() const;
    // `lowerCaseWord` is a known word or a regular form of one. Reads the dictionary on first
    // use (some tenths of a second); callable from any thread.
    bool Knows(std::string_view lowerCaseWord) const;

    // `lowerCaseWord` is one of the dictionary's own words or irregular forms, not a regular
    // form of one.
    bool HoldsLemma(std::string_view lowerCaseWord) const;
    // `lowerCaseWord` is one of the dictionary's verbs.
    bool HoldsVerb(std::string_view lowerCaseWord) const;
    // `lowerCaseWord` is a verb and neither a noun nor an adjective (simulate, not separate).
    bool HoldsOnlyAsVerb(std::string_view lowerCaseWord) const;

private:
    void LoadOnce() const;
    bool Holds(const std::string& word) const { return m_words.count(word) > 0; }

    std::filesystem::path m_folder;
    mutable std::once_flag m_loaded;
    mutable std::unordered_set<std::string> m_words;  // written once, under m_loaded
    mutable std::unordered_set<std::string> m_verbs;  // likewise
    mutable std::unordered_set<std::string> m_onlyVerbs;  // likewise
};

}  // namespace verbamatic
