#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PartOfSpeech.h"

namespace verbamatic {

// The phones of a known word ("r ah1 f") said as the part of speech an ending is added to, or
// none where the word is not known; for Verb, none where it is no verb.
using StemPhones =
    std::function<std::optional<std::vector<std::string>>(const std::string&, PartOfSpeech)>;

// How a word the lexicon does not hold is said when it is built of a known word and a regular
// ending or beginning: rough + -ness, want + -ed, quantify + -able, gentle + -ly, un- + selfish,
// pre- + industrial, geo- + chemical; or of two known words (pony + tail), the first stressed.
// flite's letter-to-sound rules guess such words as wholes and lose the known word in them
// (roughness as ˈrʌnɪs); built from the known word they keep its sounds and stress.
// `lowerCaseWord` in lower case; `stem` gives the phones of the words it may be built of.
// None where the word is built of no known word.
std::optional<std::vector<std::string>> DerivedPhones(std::string_view lowerCaseWord,
                                                      const StemPhones& stem);

// The unstressed i of a Latin prefix (re-, pre-, de-, be-, e-) before a stressed syllable is ɪ
// in KK (rɪˈpɑzəˌtɔrɪ, prɪˈpɑndərəns), where the lexicon writes i; the i of re- and pre- before
// a word of their own, "again" and "before", stays (riˈsaɪkəl). Changes `phones` in place.
void WeakenLatinPrefix(std::string_view lowerCaseWord, std::vector<std::string>& phones,
                       const StemPhones& stem);

}  // namespace verbamatic
