#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace verbamatic {

// Turns the phones of the CMU set as flite's lexicon gives them ("ax0", "b", "ae1", ...) into
// the IPA that Chinese learners' American-English dictionaries print (KK style): e and o for the
// long vowels, ɛ, ɚ and ɝ, aɪ, aʊ, ɔɪ, tʃ, dʒ, ə for an unstressed AH, and the stress marks ˈ and
// ˌ before the stressed syllable, the syllables split by the maximal-onset rule. A word of one
// syllable carries no mark. Phones outside the set are left out. UTF-8.
//
// flite's lexicon keeps only stressed (1) and unstressed (0): where a word has several stressed
// syllables, `spelling` (the word in lower case) chooses which one is primary; the others get
// the secondary mark.
std::string ArpabetToIpa(std::span<const std::string> phones, std::string_view spelling = {});

// The phones with one primary stress (1), the syllable ArpabetToIpa would mark ˈ, and the other
// stressed syllables secondary (2): a word's own stress, kept where it becomes part of a longer
// word. A word of one syllable keeps its digit.
std::vector<std::string> OnePrimaryStress(std::span<const std::string> phones,
                                          std::string_view spelling);

// The phones of the CMU set, split into syllables by the maximal-onset rule: each syllable's
// phones, with its vowel. Exposed for the table test.
std::vector<std::vector<std::string>> SplitSyllables(std::span<const std::string> phones);

}  // namespace verbamatic
