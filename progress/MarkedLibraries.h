#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "LearnerRecord.h"

namespace verbamatic {

// The two libraries the record keeps in Lib, so that they play, export and list like any other:
// the words marked new that are not mastered yet, and the words marked known, the last marked
// first.
inline constexpr const char* kNewWordsLibrary = "生词本.lib";
inline constexpr const char* kKnownWordsLibrary = "熟词本.lib";

// A library's text for marked words: "[W]word[T]transcription[M]meaning" and CR LF, the GBK
// bytes as they were shown, or UTF-8 behind a byte-order mark where GBK bytes would not read back
// the same (LibraryItemsText). A transcription is kept as the parser gave it, in the phonetic
// font's letters, which read back unchanged.
std::string MarkedLibraryText(const std::vector<MarkedWord>& words);

// The words a library of marks lists (kNewWordsLibrary for WordMark::New), in its order.
std::vector<MarkedWord> WordsListed(const CLearnerRecord& record, WordMark mark);

// Writes both libraries into `folder` from the record, each replaced in one step; one that holds
// no word is not written, and removed if it is there. False when either could not be written; the record stays the truth, and the next mark writes them again.
bool WriteMarkedLibraries(const CLearnerRecord& record, const std::filesystem::path& folder);

// Whether both libraries in `folder` hold the words the record has marked so, in its order, which
// a kill between the record's change and their rewrite breaks; cheap enough for every start.
bool MarkedLibrariesMatch(const CLearnerRecord& record, const std::filesystem::path& folder);

}  // namespace verbamatic
