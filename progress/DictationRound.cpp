/*
 * Runs a round of dictation and judges what is typed. Submit compares the answer with the current
 * word; a wrong one puts the round into correcting, where the same word stays until it is typed
 * right or skipped. Next is the one way forward: it files the word with its grade, clears what is
 * kept per word and restarts the clock for the following one. The functions above the class
 * compare spellings byte by byte and mark the letters that went wrong.
 */
#include "DictationRound.h"

#include <algorithm>

namespace verbamatic {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameLetter(char a, char b) {
    return Lower(a) == Lower(b);
}

}  // namespace

bool SpellingMatches(std::string_view typed, std::string_view word) {
    typed = Trimmed(typed);
    word = Trimmed(word);
    // Sizes first: std::equal reads as many bytes of `word` as `typed` has.
    return typed.size() == word.size() &&
           std::equal(typed.begin(), typed.end(), word.begin(), SameLetter);
}

std::vector<bool> MisspeltLetters(std::string_view typed, std::string_view word) {
    typed = Trimmed(typed);
    const std::string_view whole = word;
    word = Trimmed(word);
    // The result covers `word` as given, outer spaces included, so an index into the trimmed word
    // has to be moved on by the spaces cut off in front.
    const std::size_t lead = static_cast<std::size_t>(word.data() - whole.data());
    const std::size_t rows = word.size() + 1;
    const std::size_t columns = typed.size() + 1;
    // Edit distance, then a walk back along one cheapest path: a letter of the word that is not
    // matched by the same typed letter is marked.
    std::vector<std::size_t> cost(rows * columns);
    for (std::size_t i = 0; i < rows; ++i) {
        cost[i * columns] = i;
    }
    for (std::size_t j = 0; j < columns; ++j) {
        cost[j] = j;
    }
    for (std::size_t i = 1; i < rows; ++i) {
        for (std::size_t j = 1; j < columns; ++j) {
            const std::size_t change = SameLetter(word[i - 1], typed[j - 1]) ? 0 : 1;
            cost[i * columns + j] = std::min({cost[(i - 1) * columns + j] + 1,
                                              cost[i * columns + j - 1] + 1,
                                              cost[(i - 1) * columns + j - 1] + change});
        }
    }
    std::vector<bool> misspelt(whole.size(), false);
    std::size_t i = word.size();
    std::size_t j = typed.size();
    bool extraBefore = false;  // typed letters too many just after the word's letter i
    while (i > 0 || j > 0) {
        // The cost at (i, j) is the distance between the word's first i letters and the first j
        // typed. For "cart" typed as "cat" the walk matches t, finds r left out, then matches a
        // and c, so that index 2 alone is marked. "cat" typed as "catt" marks its t, the letter
        // before the extra one.
        const std::size_t here = cost[i * columns + j];
        if (j > 0 && here == cost[i * columns + j - 1] + 1) {
            // A letter typed that the word does not have: the word's letter before it is marked
            // (its first letter when nothing comes before).
            extraBefore = true;
            --j;
            continue;
        }
        const bool same = i > 0 && j > 0 && SameLetter(word[i - 1], typed[j - 1]);
        if (i > 0 && j > 0 && here == cost[(i - 1) * columns + j - 1] + (same ? 0 : 1)) {
            if (!same || extraBefore) {
                misspelt[lead + i - 1] = true;
            }
        } else {
            // Reached with i above 0: in row 0 the cost equals j, so the first test takes each
            // step there.
            misspelt[lead + i - 1] = true;  // left out
            --i;
            extraBefore = false;
            continue;
        }
        extraBefore = false;
        --i;
        --j;
    }
    // A word of spaces alone is trimmed to nothing, and `lead` then lies past the end of
    // `misspelt`.
    if (extraBefore && !word.empty()) {
        misspelt[lead] = true;  // letters typed before the word's first
    }
    return misspelt;
}

bool IsDictable(std::string_view word) {
    return std::any_of(word.begin(), word.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

CDictationRound::CDictationRound(std::vector<DictationWord> words, const IDictationClock& clock)
    : m_clock(clock) {
    for (DictationWord& word : words) {
        if (IsDictable(word.word)) {
            m_words.push_back(std::move(word));
        }
    }
    // The first word counts as asked from here on.
    m_started = m_asked = m_ended = m_clock.Now();
}

void CDictationRound::Replay() {
    m_helped = true;
}

// To be called before the round is finished: past the last word Current() throws.
CDictationRound::Hint CDictationRound::TakeHint() {
    m_helped = true;
    const std::string_view word = Trimmed(Current().word);
    return {Current().meaning, word.empty() ? ' ' : word.front()};
}

CDictationRound::Answer CDictationRound::Submit(std::string_view typed) {
    if (Finished()) {
        return {Outcome::StillWrong, {}};
    }
    const bool right = SpellingMatches(typed, Current().word);
    if (m_correcting) {
        if (!right) {
            return {Outcome::StillWrong, MisspeltLetters(typed, Current().word)};
        }
        // Again, however fast the correction came: the first answer decides the grade.
        Next(Grade::Again);
        return {Outcome::Corrected, {}};
    }
    if (!right) {
        m_correcting = true;
        return {Outcome::Wrong, MisspeltLetters(typed, Current().word)};
    }
    Grade grade = Grade::Hard;
    if (!m_helped) {
        const auto letters = static_cast<long>(Trimmed(Current().word).size());
        // For a word of 5 letters the limit is 3000 + 5 * 400 = 5000 ms: an answer after exactly
        // 5000 ms is Easy, one after 5001 ms is Good.
        const auto quick = kEasyBase + kEasyPerLetter * letters;
        grade = m_clock.Now() - m_asked <= quick ? Grade::Easy : Grade::Good;
    }
    Next(grade);
    return {Outcome::Right, {}};
}

void CDictationRound::Skip() {
    if (!Finished()) {
        Next(Grade::Again);
    }
}

void CDictationRound::Next(Grade grade) {
    m_results.push_back({m_words[m_index], grade});
    ++m_index;
    m_correcting = false;
    m_helped = false;
    // The end moves along with each word filed, so Elapsed stands still once the round is over.
    m_asked = m_ended = m_clock.Now();
}

std::size_t CDictationRound::RightAtFirstTry() const {
    return static_cast<std::size_t>(std::count_if(
        m_results.begin(), m_results.end(),
        [](const Result& r) { return r.grade == Grade::Good || r.grade == Grade::Easy; }));
}

std::vector<DictationWord> CDictationRound::WordsToPractise() const {
    std::vector<DictationWord> words;
    for (const Result& result : m_results) {
        if (result.grade == Grade::Again || result.grade == Grade::Hard) {
            words.push_back(result.word);
        }
    }
    return words;
}

std::chrono::milliseconds CDictationRound::Elapsed() const {
    return m_ended - m_started;
}

}  // namespace verbamatic
