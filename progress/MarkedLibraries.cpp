#include "MarkedLibraries.h"

#include <algorithm>
#include <fstream>

#include "AtomicFile.h"
#include "LibraryWriter.h"

namespace verbamatic {

std::string MarkedLibraryText(const std::vector<MarkedWord>& words) {
    std::vector<LibraryItem> items;
    items.reserve(words.size());
    for (const MarkedWord& word : words) {
        items.push_back({word.word, word.phonetic, word.meaning});
    }
    return LibraryItemsText(items, ItemText::Gbk, BracketInField::Space);
}

namespace {

// A library with no word would list as a 0-byte row the learner can only play to an empty end:
// it is written while it holds words and goes when the last one leaves.
bool WriteOrRemove(const std::filesystem::path& file, const std::vector<MarkedWord>& words) {
    if (!words.empty()) {
        return WriteFileAtomically(file, MarkedLibraryText(words));
    }
    std::error_code error;
    std::filesystem::remove(file, error);
    return !error;
}

}  // namespace

bool WriteMarkedLibraries(const CLearnerRecord& record, const std::filesystem::path& folder) {
    const bool newWords =
        WriteOrRemove(folder / kNewWordsLibrary, record.WordsMarked(WordMark::New));
    const bool knownWords =
        WriteOrRemove(folder / kKnownWordsLibrary, record.WordsMarked(WordMark::Known));
    return newWords && knownWords;
}

namespace {

std::int64_t LinesIn(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::int64_t lines = 0;
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        lines += std::count(buffer, buffer + in.gcount(), '\n');
    }
    return lines;
}

}  // namespace

bool MarkedLibrariesMatch(const CLearnerRecord& record, const std::filesystem::path& folder) {
    return LinesIn(folder / kNewWordsLibrary) == record.CountMarked(WordMark::New) &&
           LinesIn(folder / kKnownWordsLibrary) == record.CountMarked(WordMark::Known);
}

}  // namespace verbamatic
