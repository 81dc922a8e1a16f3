#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace verbamatic {

// Slips of flite's letter-to-sound rules that the spelling plainly contradicts, put right in a
// guess: qu said k without its w (ˌæntɪˈkɛrɪən), -ice said aɪs after an earlier stress
// (ˈaʊˌspaɪs for ˈɔspɪs), au said aʊ (bɛˈdaʊb), a Latin prefix's doubled consonant said twice
// (ˌæɡɡrəˈɡeʃən), the u of -uity left out (ˈvækətɪ), one vowel and r said as a vowel and ɚ
// (pɔɚˈrɑsətɪ), -cheon and -geon said as two syllables or none, a hard g in -ager (ˈfɔrəɡɚ), z
// before a voiceless consonant, and a last -all said əl (ˈæpəl). `lowerCaseWord` in lower case,
// `phones` the guess in the CMU set; none where nothing needs putting right.
std::optional<std::vector<std::string>> RepairedGuess(std::string_view lowerCaseWord,
                                                      std::span<const std::string> phones);

}  // namespace verbamatic
