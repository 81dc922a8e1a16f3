#pragma once

#include <string>
#include <string_view>

namespace verbamatic {

// A pronunciation in IPA (UTF-8, without brackets), and whether it was made up by
// letter-to-sound rules for a word no dictionary knows, so that it can be shown as a guess.
struct Transcription {
    std::string ipa;
    bool guessed = false;
    friend bool operator==(const Transcription&, const Transcription&) = default;
};

// Gives a word its pronunciation, for items whose library holds none.
class ITranscriber {
public:
    virtual ~ITranscriber() = default;
    // The US pronunciation of `word` (GBK or ASCII bytes) in IPA, UTF-8, without brackets; a
    // phrase word by word. Empty for a word without Latin letters or digits. Callable from any
    // thread.
    virtual std::string Transcribe(std::string_view word) const = 0;
    // The pronunciation of an item: its meaning's first part of speech (GBK, "v. 收集") chooses
    // among the ways a word is said (collect n. against v.). A transcriber that cannot tell
    // guesses apart gives none as one.
    virtual Transcription TranscribeItem(std::string_view word, std::string_view meaning) const {
        (void)meaning;
        return {Transcribe(word), false};
    }
};

}  // namespace verbamatic
