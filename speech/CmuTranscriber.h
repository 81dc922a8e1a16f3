#pragma once

#include <string>
#include <string_view>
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
class CCmuTranscriber : public ITranscriber {
public:
    std::string Transcribe(std::string_view word) const override;

    // The lexicon's phones for one lower-case word ("ax0", "b", ...); letter-to-sound where the
    // lexicon lacks it.
    static std::vector<std::string> Phones(const std::string& lowerCaseWord);
};

}  // namespace verbamatic
