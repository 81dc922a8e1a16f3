#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace verbamatic {

// flite's lexicon has a few entries that no American dictionary gives: a k in doorknob, sj in
// tissue, θ in thereof, ʌ in certificate, a syllable short in torturous and Inuit, telepathy
// stressed as telepathic, the stress of july and naive on their first syllable. The phones an
// American dictionary gives, in the CMU set ("t ih1 sh uw0"); none for the rest. `partOfSpeech`
// is the lexicon's mark ("n", "v", ...) or empty.
std::optional<std::string> CorrectedLexiconEntry(std::string_view lowerCaseWord,
                                                 std::string_view partOfSpeech);

// The -acious the lexicon sometimes writes with æ (sagacious, rapacious) is eɪʃəs in every
// such word: the phones so, or none where they already are. `phones` in the CMU set.
std::optional<std::vector<std::string>> AciousSaidRight(std::string_view lowerCaseWord,
                                                        std::span<const std::string> phones);

}  // namespace verbamatic
