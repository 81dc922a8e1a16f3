#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace verbamatic {

// The stress that a Latin or Greek ending fixes, put right in a letter-to-sound guess. flite's
// rules often stress the ending itself (kənsəˈkret, plətəˈtud) or the syllable before -ity too
// early (ˈsɑɡəsətɪ); English stresses the third syllable from the end before -ate, -ute, -ude
// and -nym (ˈkɑnsəˌkret, ˈplætəˌtud, ˈhɑməˌnɪm), the syllable before -ity, -ic, -ical and the
// -ial, -ious whose i is ʃ (səˈɡæsətɪ, foˈklɔrɪk, ˌpɛstəˈlɛnʃəl), and before -ence, -ance,
// -ent, -ant the syllable the Latin weight rule gives (ɪˈfʌldʒəns, mjuˈnɪfəsəns); with a short
// vowel there as the spelling gives it (a æ, e ɛ, i ɪ, o ɑ, u ʌ) where the ending asks for it.
// `lowerCaseWord` in lower case, `phones` the guess in the CMU set. None where the guess already
// has that stress, or the word's vowels cannot be matched to its syllables one by one.
std::optional<std::vector<std::string>> StressedByEnding(std::string_view lowerCaseWord,
                                                         std::span<const std::string> phones);

// The -ate of a verb is said with its full vowel, et with a secondary stress (ˈsɪmjəˌlet,
// kəˈpɪtʃəˌlet), where the lexicon keeps the weak ət or ɪt of the adjective and noun (an
// articulate speaker, a graduate) for words that are only verbs. `phones` in the CMU set; none
// where the word does not end in -ate said weak.
std::optional<std::vector<std::string>> VerbAte(std::string_view lowerCaseWord,
                                                std::span<const std::string> phones);

// The prefix be- is never stressed in a word of two syllables (bɪˈsitʃ, bɪˈle, bɪˈstraɪd), where
// flite's rules stress it as the first syllable (ˈbɛˌsitʃ). Only where the second syllable has
// a full vowel, so that a word that merely begins with the letters (ˈbɛvəl, ˈbitəl) keeps its
// stress. `phones` in the CMU set; none where nothing changes.
std::optional<std::vector<std::string>> StressedAfterBe(std::string_view lowerCaseWord,
                                                        std::span<const std::string> phones);

}  // namespace verbamatic
