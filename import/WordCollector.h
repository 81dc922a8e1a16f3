#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ImportedWord.h"

namespace verbamatic {

// More words than any learner's list holds; a file with more is refused rather than let the
// preview and the library grow without end.
inline constexpr std::size_t kMaxImportedWords = 200000;

// A field made fit for one library line: outer spaces trimmed, runs of white space and control
// characters (a line break from a spreadsheet cell among them) one space, and square brackets,
// which end a library field, written as the full-width 【 】.
std::string CleanField(std::string_view text);
// A transcription as a library line holds it: without the slashes or brackets around it, and
// empty when what is left still has a bracket.
std::string CleanPhonetic(std::string_view text);
// The word as duplicates and the graded lists are matched: its outer spaces trimmed, its case
// kept ("May" is a month, "may" a verb).
std::string MatchKey(std::string_view word);
// Whether `text` holds a letter or a digit of any script (not only punctuation and symbols).
bool HasLetter(std::string_view text);
// Whether `text` holds a Chinese character.
bool HasChinese(std::string_view text);

// Gathers the words of an import in the order of the file: cleans them (a list number before
// the word goes; a word and meaning written Chinese first change places), merges a word that
// comes again with the same spelling into its first occurrence (which takes a meaning or
// transcription it lacked), and counts what it passes over.
class CWordCollector {
public:
    explicit CWordCollector(std::size_t maxWords = kMaxImportedWords) : m_maxWords(maxWords) {}

    // One item of the file. Throws CImportError when the file holds more than maxWords words.
    void Add(std::string_view word, std::string_view phonetic, std::string_view meaning);
    ImportCounts& Counts() { return m_counts; }
    const std::vector<ImportedWord>& Words() const { return m_words; }
    std::vector<ImportedWord> TakeWords() { return std::move(m_words); }

private:
    std::size_t m_maxWords;
    ImportCounts m_counts;
    std::vector<ImportedWord> m_words;
    std::unordered_map<std::string, std::size_t> m_index;  // MatchKey → position in m_words
};

}  // namespace verbamatic
