#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Transcriber.h"

extern "C" {
struct lexicon_struct;
}

namespace verbamatic {

// flite's CMU lexicon, set up on first use. Every user of flite in the program takes it through
// here first: flite sets the lexicon up in place, and only one thread may do that.
const lexicon_struct* CmuLexicon();

// Transcriptions from flite's CMU lexicon, with its letter-to-sound rules for words it does not
// hold. Nothing is loaded before the first word: the lexicon is compiled into the library.
// A word costs flite some microseconds (a search of the compressed lexicon, then the
// letter-to-sound trees): each word's transcription is kept once made, since libraries repeat
// their words.
class CCmuTranscriber : public ITranscriber {
public:
    static constexpr std::size_t kMaxKept = 200'000;

    std::string Transcribe(std::string_view word) const override;

    // The lexicon's phones for one lower-case word ("ax0", "b", ...); letter-to-sound where the
    // lexicon lacks it.
    static std::vector<std::string> Phones(const std::string& lowerCaseWord);

private:
    std::string TranscribeWord(const std::string& lowerCaseWord) const;

    mutable std::mutex m_mutex;  // guards m_kept; never held while flite works
    mutable std::unordered_map<std::string, std::string> m_kept;
};

}  // namespace verbamatic
