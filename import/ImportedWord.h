#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace verbamatic {

// Where an imported word's meaning came from.
enum class MeaningSource : std::uint8_t {
    File,        // the imported file gave it
    GradedList,  // filled in from the graded lists that ship with the program
    None,        // nobody had one
};

// One word read from an imported file, as UTF-8, cleaned to fit one library line.
struct ImportedWord {
    std::string word;
    std::string phonetic;  // the file's own, as IPA, without its slashes or brackets
    std::string meaning;
    MeaningSource source = MeaningSource::None;
    std::int8_t level = -1;  // the graded list that gave the meaning (see GradedMeanings)
};

// What an import read and what it passed over.
struct ImportCounts {
    std::uint64_t lines = 0;           // lines, records or notes read
    std::uint64_t emptyLines = 0;      // nothing on them
    std::uint64_t punctuation = 0;     // no letter in the word (rules such as "-----")
    std::uint64_t headers = 0;         // a spreadsheet's header row, Anki's "#" lines
    std::uint64_t duplicates = 0;      // a word already taken (merged into the first)
    std::uint64_t withoutWord = 0;     // a meaning with no word before it
    std::uint64_t placeholders = 0;    // an Anki package's "update Anki" note
    std::uint64_t filledIn = 0;        // meanings taken from the graded lists
    std::uint64_t withoutMeaning = 0;  // words still without a meaning
    std::uint64_t swapped = 0;         // rows written Chinese first, read the other way round
    std::uint64_t badBytes = 0;        // bytes that are no character of the file's encoding
    std::uint64_t Skipped() const {
        return emptyLines + punctuation + headers + duplicates + withoutWord + placeholders;
    }
};

// A file that cannot be imported; the text says why in the learner's words.
class CImportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The import was cancelled by the learner.
class CImportCancelled : public std::exception {};

}  // namespace verbamatic
