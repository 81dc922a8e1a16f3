#include "MarkedLibraries.h"

#include <fstream>
#include <optional>
#include <system_error>
#include <utility>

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

bool WriteMarkedLibraries(const CLearnerRecord& record, const std::filesystem::path& folder) {
    const bool newWords = WriteFileAtomically(folder / kNewWordsLibrary,
                                              MarkedLibraryText(record.WordsMarked(WordMark::New)));
    const bool knownWords = WriteFileAtomically(
        folder / kKnownWordsLibrary, MarkedLibraryText(record.WordsMarked(WordMark::Known)));
    return newWords && knownWords;
}

namespace {

// The file's bytes, or nothing when it cannot be read (then it is written anew). A library not
// there holds no words: nothing marked so, nothing to write.
std::optional<std::string> ContentOf(const std::filesystem::path& file) {
    std::error_code noFile;
    if (!std::filesystem::exists(file, noFile) && !noFile) {
        return std::string();
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string text;
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    return in.bad() ? std::nullopt : std::optional<std::string>(std::move(text));
}

// As many lines can hold other words: a mark and an unmark of another word between the record's
// change and the rewrite leave the count as it was. The text the record would write says it all.
bool Matches(const CLearnerRecord& record, WordMark mark, const std::filesystem::path& file) {
    const auto text = ContentOf(file);
    return text && *text == MarkedLibraryText(record.WordsMarked(mark));
}

}  // namespace

bool MarkedLibrariesMatch(const CLearnerRecord& record, const std::filesystem::path& folder) {
    return Matches(record, WordMark::New, folder / kNewWordsLibrary) &&
           Matches(record, WordMark::Known, folder / kKnownWordsLibrary);
}

}  // namespace verbamatic
