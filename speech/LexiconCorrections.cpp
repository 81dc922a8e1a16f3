#include "LexiconCorrections.h"

#include <algorithm>
#include <array>

namespace verbamatic {

namespace {

struct Correction {
    std::string_view word;
    std::string_view partOfSpeech;  // empty: any
    std::string_view phones;
};

// Only entries that are plainly wrong, not a variant a dictionary also gives.
constexpr std::array<Correction, 16> kCorrections{{
    {"alchemist", "", "ae1 l k ax0 m ih0 s t"},          // as alchemy, not tʃ
    {"assay", "", "ae0 s ey1"},                          // no ˈæsɪ
    {"certificate", "", "s er0 t ih1 f ax0 k ax0 t"},    // ɪ, not ʌ
    {"conduct", "v", "k ax0 n d ah1 k t"},               // the verb
    {"conduct", "", "k aa1 n d ah2 k t"},                // the noun's ɑ and ʌ
    {"doorknob", "", "d ao1 r n aa2 b"},                 // no k, door's ɔ
    {"elementary", "", "eh2 l ax0 m eh1 n t r iy0"},     // stressed on men
    {"financier", "", "f ih2 n ax0 n s ih1 r"},          // stressed on the last
    {"horizontal", "", "hh ao2 r ax0 z aa1 n t ax0 l"},  // stressed on zon
    {"inuit", "", "ih1 n uw0 ih0 t"},                    // three syllables
    {"july", "", "jh uw0 l ay1"},                        // stressed on the last
    {"naive", "", "n ay0 iy1 v"},                        // stressed on the last
    {"telepathy", "", "t ax0 l eh1 p ax0 th iy0"},       // not telepathic's stress
    {"thereof", "", "dh eh0 r ah1 v"},                   // ð as in there
    {"tissue", "", "t ih1 sh uw0"},                      // ʃ, no sj
    {"torturous", "", "t ao1 r ch er0 ax0 s"},           // torture-ous
}};

}  // namespace

std::optional<std::string> CorrectedLexiconEntry(std::string_view word,
                                                 std::string_view partOfSpeech) {
    for (const Correction& correction : kCorrections) {
        if (correction.word == word &&
            (correction.partOfSpeech.empty() || correction.partOfSpeech == partOfSpeech)) {
            return std::string(correction.phones);
        }
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> AciousSaidRight(std::string_view word,
                                                        std::span<const std::string> phones) {
    // ... ae1 sh ih0 s: the a and the weak vowel of -ious.
    const std::size_t n = phones.size();
    if (!word.ends_with("acious") || n < 4 || phones[n - 1] != "s" || phones[n - 3] != "sh" ||
        !phones[n - 4].starts_with("ae")) {
        return std::nullopt;
    }
    std::vector<std::string> right(phones.begin(), phones.end());
    right[n - 4] = "ey" + phones[n - 4].substr(2);
    right[n - 2] = "ax0";
    return right;
}

}  // namespace verbamatic
