#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ByteInput.h"
#include "ImportedWord.h"

namespace verbamatic {

class CGradedMeanings;

// The kinds of file a word list is imported from, recognised by their content.
enum class WordListFormat {
    PlainText,    // one item a line (library lines among them)
    Csv,          // fields apart at "," or ";"
    Tsv,
    FlashCards,   // "word<TAB>meaning;word<TAB>meaning;…"
    AnkiText,     // Anki's "notes in plain text"
    AnkiPackage,  // .apkg / .colpkg
    Wordbook,     // 有道词典's word-book XML
};
// The format's name in the learner's words.
const char* WordListFormatName(WordListFormat format);

// What an import read: the words in the file's order, merged and cleaned, and the counts.
struct WordListImport {
    enum class Outcome { Read, Failed, Cancelled };
    Outcome outcome = Outcome::Failed;
    std::string error;  // why it failed, in the learner's words
    WordListFormat format = WordListFormat::PlainText;
    std::string encoding;
    std::vector<ImportedWord> words;
    ImportCounts counts;
};

// Reads a word list from text (every format but Anki packages). `fileName` only hints at the
// format through its extension; the content decides.
WordListImport ReadWordList(IByteInput& input, std::string_view fileName,
                            const ImportControl& control = {});

// Reads `file` in whatever format it is, then gives each word without a meaning the one that
// `meanings` has (when given; its lists are read only if a word needs them).
WordListImport ImportWordList(const std::filesystem::path& file, CGradedMeanings* meanings,
                              const ImportControl& control = {});

// Fills in the empty meanings from the graded lists and counts what it did.
void FillInMeanings(std::vector<ImportedWord>& words, CGradedMeanings& meanings,
                    ImportCounts& counts);

// The summary of an import, as the command line prints it and the window shows it.
std::string ImportSummary(const WordListImport& import);

}  // namespace verbamatic
