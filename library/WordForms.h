#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace verbamatic {

// Inflected forms that no spelling rule gives (went, children, better) and doubled consonants
// that only the stress decides (admitted, preferred), read from lists of "form base" lines such
// as WordNet's exception files.
class CIrregularForms {
public:
    // Each line: an inflected form, then its base form(s), parted by spaces. Entries of several
    // words ("_" inside) are left out: only one-word items are inflected.
    void AddExceptions(std::string_view lines);
    // The forms of `base` (lower case), none when the lists hold none.
    const std::vector<std::string>& FormsOf(std::string_view base) const;
    std::size_t Count() const { return m_count; }

private:
    std::unordered_map<std::string, std::vector<std::string>> m_forms;
    std::size_t m_count = 0;
};

// Whether a lower-case word is a word of the language (another word's forms are not this one's).
using IsKnownWord = std::function<bool(std::string_view)>;

// The forms of a one-word item (lower case, itself first): -s/-es, -ed and -ing by the spelling
// rules of English (e dropped before -ed and -ing, a final consonant and y turned to -ies/-ied,
// the final consonant of a one-syllable word with one short vowel doubled), and the irregular
// forms of `irregular`. A word of several syllables doubles only as the lists say (visit:
// visited; admit: admitted), and gives no -ed/-ing that would also be a form of the word with a
// final e (unit: not "united", which is unite's) when `isKnown` knows that word.
std::vector<std::string> WordForms(std::string_view word, const CIrregularForms* irregular = nullptr,
                                   const IsKnownWord& isKnown = {});

}  // namespace verbamatic
