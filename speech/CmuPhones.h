#pragma once

#include <algorithm>
#include <iterator>
#include <string_view>

namespace verbamatic::cmu_phones {

// A phone of flite's CMU lexicon ("ah0", "k"): its vowel's stress digit, if any, comes last.

inline std::string_view Base(std::string_view phone) {
    if (!phone.empty() && phone.back() >= '0' && phone.back() <= '2') {
        phone.remove_suffix(1);
    }
    return phone;
}

// 1 primary, 2 secondary, 0 unstressed or no vowel.
inline int Stress(std::string_view phone) {
    return !phone.empty() && phone.back() >= '0' && phone.back() <= '2' ? phone.back() - '0' : 0;
}

inline bool IsVowelPhone(std::string_view phone) {
    static constexpr std::string_view kVowels[] = {"aa", "ae", "ah", "ao", "aw", "ax", "ay", "eh",
                                                   "er", "ey", "ih", "iy", "ow", "oy", "uh", "uw"};
    return std::find(std::begin(kVowels), std::end(kVowels), Base(phone)) != std::end(kVowels);
}

}  // namespace verbamatic::cmu_phones
