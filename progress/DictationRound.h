#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DictationWord.h"
#include "ReviewScheduler.h"

namespace verbamatic {

// Whether the typed answer spells `word`: spaces before and after and the case of ASCII letters
// do not count; spaces inside, hyphens and apostrophes do.
bool SpellingMatches(std::string_view typed, std::string_view word);
// For each byte of `word`, whether the typed answer had it wrong or left it out, by the
// closest alignment of the two (case and outer spaces aside, as above).
std::vector<bool> MisspeltLetters(std::string_view typed, std::string_view word);
// Whether a word can be dictated: it holds at least one ASCII letter.
bool IsDictable(std::string_view word);

// The dictation's clock: a monotonic time, so that tests can set it.
class IDictationClock {
public:
    virtual ~IDictationClock() = default;
    virtual std::chrono::milliseconds Now() const = 0;
};

// One round of dictation, without a window: the words in order, the answers typed, and the grade
// each word earns.
//   right at the first try, with no replay and no hint: Good, or Easy when it came within
//     kEasyBase plus kEasyPerLetter for each letter of the word, from the moment it was asked;
//   right after a replay or a hint: Hard;
//   wrong (then typed once right, to go on) or skipped: Again.
class CDictationRound {
public:
    static constexpr std::chrono::milliseconds kEasyBase{3000};
    static constexpr std::chrono::milliseconds kEasyPerLetter{400};

    enum class Outcome {
        Right,       // right at once: the next word
        Wrong,       // wrong: to be typed once right
        Corrected,   // typed right after being wrong: the next word
        StillWrong,  // still not right
    };
    struct Answer {
        Outcome outcome;
        std::vector<bool> misspelt;  // for Wrong and StillWrong: per byte of the word
    };
    struct Result {
        DictationWord word;
        Grade grade;
    };

    // Words without a letter (numbers, punctuation) are left out.
    CDictationRound(std::vector<DictationWord> words, const IDictationClock& clock);

    bool Finished() const { return m_index >= m_words.size(); }
    std::size_t Size() const { return m_words.size(); }
    // 0-based; Size() once finished.
    std::size_t Index() const { return m_index; }
    const DictationWord& Current() const { return m_words.at(m_index); }
    // Whether the current word was answered wrong and waits to be typed right.
    bool Correcting() const { return m_correcting; }

    void Replay();
    // The word's meaning and its first letter.
    struct Hint {
        std::string meaning;
        char firstLetter;
    };
    Hint TakeHint();
    Answer Submit(std::string_view typed);
    void Skip();

    // Each word's grade once the round has moved past it, in order.
    const std::vector<Result>& Results() const { return m_results; }
    // The words right at the first try with no replay and no hint (Good or Easy).
    std::size_t RightAtFirstTry() const;
    // The words graded Again or Hard.
    std::vector<DictationWord> WordsToPractise() const;
    // From the first word asked to the last answer.
    std::chrono::milliseconds Elapsed() const;

private:
    void Next(Grade grade);

    std::vector<DictationWord> m_words;
    const IDictationClock& m_clock;
    std::size_t m_index = 0;
    bool m_correcting = false;
    bool m_helped = false;  // replayed or hinted
    std::chrono::milliseconds m_started{};
    std::chrono::milliseconds m_asked{};
    std::chrono::milliseconds m_ended{};
    std::vector<Result> m_results;
};

}  // namespace verbamatic
