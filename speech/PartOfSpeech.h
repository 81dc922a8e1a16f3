#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace verbamatic {

// The part of speech an item's meaning gives first, as far as it changes how a word is said.
enum class PartOfSpeech { None, Noun, Verb, Adjective, Adverb, Other };

// The first part-of-speech mark of `meaning` (GBK): a mark of the meaning reader's list (n., vt.,
// adj., a., adv., prep. ...), in any case, standing on its own and closed by ".", "&" or "/"
// ("n&v." is a noun first). None where the meaning has no mark.
PartOfSpeech FirstPartOfSpeech(std::string_view meaning);

// The letter flite's lexicon keeps its part-of-speech entries under ("n", "v", "j"), or null.
const char* LexiconPartOfSpeech(PartOfSpeech part);

// A meaning cut before each of its part-of-speech marks after the first: "n. 小船 v. 划船" gives
// "n. 小船 " and "v. 划船". GBK in, GBK out; a meaning without marks is one part.
std::vector<std::string> MeaningParts(std::string_view meaning);

}  // namespace verbamatic
