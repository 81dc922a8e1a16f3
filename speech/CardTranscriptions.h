#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Transcriber.h"

namespace verbamatic {

// One transcription of a word for the dictionary card, with the part-of-speech mark it is for
// as the meaning writes it ("n.", "vt."; empty for a meaning without one).
struct PartTranscription {
    std::string mark;
    Transcription sounds;
    friend bool operator==(const PartTranscription&, const PartTranscription&) = default;
};

// What the card shows of `word`'s pronunciation, given its meanings (GBK) in the card's order:
// that of the meaning listed first, then, where another part of speech of the word is said
// otherwise (record n. [ˈrɛkɚd], v. [rɪˈkɔrd]), the first such one. Without meanings, the word's
// own.
std::vector<PartTranscription> CardTranscriptions(const ITranscriber& transcriber,
                                                  std::string_view word,
                                                  const std::vector<std::string>& meanings);

}  // namespace verbamatic
