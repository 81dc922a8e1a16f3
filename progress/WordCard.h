#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ExampleBook.h"
#include "LearnerRecord.h"

namespace verbamatic {

// The seven graded lists that come with the program, easiest first: their file names in Lib
// without ".lib".
inline constexpr std::array<const char*, 7> kGradedLists{"初中", "高中", "四级", "六级",
                                                          "考研", "托福", "SAT"};

// A card has room for more examples than playback reads aloud: the learner chose to look.
inline constexpr std::size_t kCardExampleCount = 5;
// WordNet's definitions shown for the word's first part of speech: the commonest senses.
inline constexpr std::size_t kCardDefinitionCount = 3;

// What one library gives a word. Texts are GBK, as the library holds them; `library` is the
// file name without ".lib", as the file system holds it (UTF-8).
struct LibraryMeaning {
    std::string library;
    std::string phonetic;  // in the phonetic font's letters; empty when the library gives none
    std::string meaning;
    friend bool operator==(const LibraryMeaning&, const LibraryMeaning&) = default;
};

// One meaning as the card lists it: its text once, with every library that gives it.
struct CardMeaning {
    std::vector<std::string> libraries;  // in the card's order, each once
    std::string meaning;                 // GBK, as the first library gives it
    friend bool operator==(const CardMeaning&, const CardMeaning&) = default;
};

// The learner's state of a word, from the record.
struct WordState {
    bool recordAvailable = false;
    WordMark mark = WordMark::None;
    std::int64_t reviews = 0;
    // The local date it falls due (a LocalDayNumber); none when not scheduled.
    std::optional<std::int64_t> dueDayNumber;
    bool dueNow = false;                 // marked new and never reviewed: due at once
    bool mastered = false;               // marked new and mastered (kMasteredIntervalDays)
    friend bool operator==(const WordState&, const WordState&) = default;
};

// Everything the dictionary card shows of one word.
struct WordCard {
    std::string word;           // GBK
    std::string phonetic;       // the libraries' own transcription, phonetic-font letters
    std::string transcription;  // looked up, IPA in UTF-8; shown where `phonetic` is empty
    bool transcriptionGuessed = false;  // made up by letter-to-sound rules
    // Looked up once the meanings are known, in place of `transcription`: the first meaning's,
    // and another part of speech's where the word is said otherwise. Each with the mark it is
    // for ("v.").
    struct PartTranscription {
        std::string mark;
        std::string ipa;
        bool guessed = false;
        friend bool operator==(const PartTranscription&, const PartTranscription&) = default;
    };
    std::vector<PartTranscription> transcriptions;
    std::vector<LibraryMeaning> meanings;
    std::vector<CardMeaning> distinctMeanings;  // `meanings`, each text once
    std::vector<std::string> gradedLists;  // those of kGradedLists that hold the word, in order
    WordState state;
    std::vector<ExampleSentence> examples;  // the best first, GBK
    std::vector<std::string> definitions;   // WordNet's English definitions, GBK
};

// Every library in `folder` (files ending in ".lib") that holds `word`, by the record's rule
// (case and surrounding spaces aside), with what it gives it: the graded lists first, easiest
// first, then the others by name. A library holding the word twice gives both. Libraries that
// cannot be read are passed over. Reads every library: call it off the window's thread.
std::vector<LibraryMeaning> FindInLibraries(const std::filesystem::path& folder,
                                            std::string_view word);

// Each meaning once, in the order of its first library, with the libraries that give it. Texts
// that differ only in spacing or control characters are one meaning.
std::vector<CardMeaning> DistinctMeanings(const std::vector<LibraryMeaning>& meanings);

// Fills the card's lists from what the libraries give: the distinct meanings, the graded lists among them, and the
// first transcription a library has, where the card has none.
void TakeMeanings(WordCard& card, std::vector<LibraryMeaning> meanings);

// The word's examples for the card, chosen by the rule that playback follows, so that the ones
// read aloud come first. Reads and indexes the sentences on first use: call it off the window's
// thread. None when the sentences cannot be read.
std::vector<ExampleSentence> FindExamples(CExampleBook& book, std::string_view word);

// WordNet's definitions of the word for the part of speech that `meaning` (the meaning the card
// lists first, GBK) names first, the commonest first, at most kCardDefinitionCount; none when
// the meaning names none or the system has no WordNet. Reads first: off the window's thread.
std::vector<std::string> FindDefinitions(CExampleBook& book, std::string_view word,
                                         std::string_view meaning);

// The word's mark, reviews and due day; an empty state without a record.
WordState ReadWordState(const CLearnerRecord* record, std::string_view word);

}  // namespace verbamatic
