/*
 * Judges example sentences by their words: one function scores a sentence's length, the other
 * compares two sentences as word lists by edit distance.
 */
#include "ExampleChoice.h"

#include <algorithm>
#include <string>
#include <vector>

namespace verbamatic {

namespace {

// Runs of letters and digits, lower case; the second byte of a GBK character is taken as part
// of its character, which is all a comparison needs.
std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || byte >= 0x80) {
            word += c;
        } else if (c >= 'A' && c <= 'Z') {
            word += static_cast<char>(c - 'A' + 'a');
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    // A word that ends the text has no separator after it to push it.
    if (!word.empty()) {
        words.push_back(std::move(word));
    }
    return words;
}

}  // namespace

std::size_t ExampleChoice::DistanceFromLearnersLength(std::size_t words) {
    // The counts are unsigned, so each branch subtracts the smaller from the larger: 3 words give
    // 2, 10 give 0, 18 give 3.
    if (words < kFewestWords) {
        return kFewestWords - words;
    }
    return words > kMostWords ? words - kMostWords : 0;
}

bool ExampleChoice::NearlySame(std::string_view a, std::string_view b) {
    const std::vector<std::string> first = Words(a);
    const std::vector<std::string> second = Words(b);
    const std::size_t longer = std::max(first.size(), second.size());
    // Whole-number division: up to 9 words allow one change, 10 words allow two.
    const std::size_t allowed = std::max<std::size_t>(1, longer / 5);
    const std::size_t shorter = std::min(first.size(), second.size());
    // The distance is at least the difference in length, so such a pair is refused without filling
    // the table.
    if (longer - shorter > allowed) {
        return false;
    }
    // Edit distance over words, one row at a time.
    std::vector<std::size_t> row(second.size() + 1);
    for (std::size_t j = 0; j <= second.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= first.size(); ++i) {
        // Keeps the previous row's cell to the left, which `row[j - 1]` no longer holds once it is
        // overwritten.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= second.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1,
                               diagonal + (first[i - 1] == second[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[second.size()] <= allowed;
}

}  // namespace verbamatic
