#include "MarkedLibraries.h"

#include <algorithm>
#include <fstream>

#include "AtomicFile.h"

namespace verbamatic {

namespace {

// One item is one line, and a field ends at the next bracket.
void AppendField(std::string& text, const std::string& field) {
    for (const char c : field) {
        const auto byte = static_cast<unsigned char>(c);
        text += byte < 0x20 || c == '\x7f' || c == '[' ? ' ' : c;
    }
}

}  // namespace

std::string MarkedLibraryText(const std::vector<MarkedWord>& words) {
    std::string text;
    for (const MarkedWord& word : words) {
        text += "[W]";
        AppendField(text, word.word);
        if (!word.phonetic.empty()) {
            text += "[T]";
            AppendField(text, word.phonetic);
        }
        text += "[M]";
        AppendField(text, word.meaning);
        text += "\r\n";
    }
    return text;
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
