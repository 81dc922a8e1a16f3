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

bool WriteMarkedLibraries(const CLearnerRecord& record, const std::filesystem::path& folder) {
    const bool newWords = WriteFileAtomically(folder / kNewWordsLibrary,
                                              MarkedLibraryText(record.WordsMarked(WordMark::New)));
    const bool knownWords = WriteFileAtomically(
        folder / kKnownWordsLibrary, MarkedLibraryText(record.WordsMarked(WordMark::Known)));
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
