/*
 * Scans a GBK meaning from the left for the first run of ASCII letters directly followed by a full
 * stop, and looks that run up in a small table. The scan ends at the first GBK lead byte, so marks
 * after Chinese text are not seen.
 */
#include "WordClass.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "GbkScan.h"

namespace verbamatic {

namespace {

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

WordClass FirstWordClass(std::string_view meaning) {
    static constexpr std::array<std::pair<std::string_view, WordClass>, 9> kMarks{{
        {"n", WordClass::Noun},
        {"v", WordClass::Verb},
        {"vt", WordClass::Verb},
        {"vi", WordClass::Verb},
        {"a", WordClass::Adjective},
        {"adj", WordClass::Adjective},
        {"ad", WordClass::Adverb},
        {"adv", WordClass::Adverb},
        {"aux", WordClass::Verb},
    }};
    std::size_t i = 0;
    while (i < meaning.size()) {
        const auto byte = static_cast<unsigned char>(meaning[i]);
        // Stopping here also means that a second byte, which can have the value of an ASCII
        // letter, is never examined.
        if (gbk::IsLeadByte(byte)) {
            return WordClass::None;  // the Chinese began before any mark
        }
        if (!IsLetter(meaning[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < meaning.size() && IsLetter(meaning[i])) {
            ++i;
        }
        if (i >= meaning.size() || meaning[i] != '.') {
            // The scan goes on after the word: in "to go v." both "to" and "go" are passed over
            // and "v" is found.
            continue;  // a word, not a mark
        }
        std::string mark(meaning.substr(start, i - start));
        std::transform(mark.begin(), mark.end(), mark.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
        // The whole run must match, so "ad" and "adj" cannot be confused and the table's order
        // does not matter.
        for (const auto& [known, wordClass] : kMarks) {
            if (mark == known) {
                return wordClass;
            }
        }
        return WordClass::Other;
    }
    return WordClass::None;
}

}  // namespace verbamatic
