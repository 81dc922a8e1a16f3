#pragma once

#include <string_view>

namespace verbamatic {

// The part of speech a dictionary sense belongs to, as far as the example sources tell them apart.
enum class WordClass { None, Noun, Verb, Adjective, Adverb, Other };

// The part of speech of the first mark in a meaning (GBK): "n." a noun, "v." "vt." "vi." a verb,
// "a." "adj." an adjective, "ad." "adv." an adverb; other marks ("prep.", "conj." ...) are
// Other; None when the meaning begins with no mark before its first Chinese character. Marks
// are letters followed by a full stop, in either case.
WordClass FirstWordClass(std::string_view meaning);

}  // namespace verbamatic
