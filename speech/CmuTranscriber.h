#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "DerivedForms.h"
#include "DictionaryWords.h"
#include "PartOfSpeech.h"
#include "Transcriber.h"

extern "C" {
struct lexicon_struct;
}

namespace verbamatic {

// flite's CMU lexicon, set up on first use. Every user of flite in the program takes it through
// here first: flite sets the lexicon up in place, and only one thread may do that.
const lexicon_struct* CmuLexicon();

// The dictionary of known words that tells a letter-to-sound guess from a word the rules say
// right: WordNet where it is installed, read once for the whole program.
const CDictionaryWords& SharedDictionaryWords();

// Transcriptions from flite's CMU lexicon, with its letter-to-sound rules for words it does not
// hold. Before the lexicon: contractions, abbreviations in capitals (spelt letter by letter),
// digits (said as words) and words said differently by part of speech or meaning; before the
// rules, British spellings turned American. A phrase or hyphenated word is said word by word.
// Nothing is loaded before the first word: the lexicon is compiled into the library.
// A word costs flite some microseconds (a search of the compressed lexicon, then the
// letter-to-sound trees): each word's transcription is kept once made, since libraries repeat
// their words.
class CCmuTranscriber : public ITranscriber {
public:
    static constexpr std::size_t kMaxKept = 200'000;

    // `dictionary` tells guesses from known words; it must outlive the transcriber.
    explicit CCmuTranscriber(const CDictionaryWords& dictionary = SharedDictionaryWords())
        : m_dictionary(dictionary) {}

    std::string Transcribe(std::string_view word) const override;
    Transcription TranscribeItem(std::string_view word, std::string_view meaning) const override;

    // The lexicon's phones for one lower-case word ("ax0", "b", ...), the few entries it has
    // wrong put right; letter-to-sound where the lexicon lacks it. `partOfSpeech` ("n", "v",
    // "j" or null) picks among the lexicon's entries.
    static std::vector<std::string> Phones(const std::string& lowerCaseWord,
                                           const char* partOfSpeech = nullptr);

    struct WordSounds;

private:
    WordSounds SoundsOfWord(const std::string& written, PartOfSpeech part,
                            std::string_view meaning) const;
    Transcription LookUp(const std::string& lowerCaseWord, PartOfSpeech part) const;
    StemPhones KnownWordPhones() const;

    const CDictionaryWords& m_dictionary;
    mutable std::mutex m_mutex;  // guards m_kept; never held while flite works
    mutable std::unordered_map<std::string, Transcription> m_kept;
};

}  // namespace verbamatic
