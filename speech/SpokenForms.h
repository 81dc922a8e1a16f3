#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace verbamatic {

// Forms of words that flite's lexicon does not hold, or holds wrongly, each with how it is said.

// A contraction (don't, I'm, they're ...), lower case, in IPA; none for any other word.
std::optional<std::string_view> ContractionIpa(std::string_view lowerCaseWord);

// An abbreviation written in capitals that is read as a word (NASA, NATO, AIDS), not letter by
// letter; `lowerCaseWord` in lower case.
bool ReadAsWord(std::string_view lowerCaseWord);

// A letter's name in the CMU set ("eh1 f"), for spelling out; `letter` a to z.
std::string_view LetterNamePhones(char letter);

// A number written in digits, as its words ("21" → "twenty one", "3" → "three"); with an ordinal
// ending (1st, 2nd, 20th) as the ordinal. Numbers of more than six digits are read digit by
// digit. Empty for anything that is not digits.
std::vector<std::string> NumberWords(std::string_view digits, std::string_view ordinalEnding = {});

// Words of a phrase said without a stress of their own (articles, prepositions, pronouns and
// the like); `lowerCaseWord` in lower case.
bool IsWeakWord(std::string_view lowerCaseWord);

// Stand-ins for "somebody" and "something" in phrases (sb, sth): not said.
bool IsPlaceholder(std::string_view lowerCaseWord);

// The American spellings a British spelling may stand for, the likeliest first: a table of the
// irregular ones (tyre, gaol, programme), then the rules (-our → -or, -tre → -ter, -ise → -ize,
// -yse → -yze, -lled → -led, -ence → -ense, ae/oe → e). The caller keeps the first one that a
// dictionary knows.
std::vector<std::string> AmericanSpellings(std::string_view lowerCaseWord);

}  // namespace verbamatic
