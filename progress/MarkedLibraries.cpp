#include "MarkedLibraries.h"

#include <fstream>
#include <optional>
#include <system_error>
#include <utility>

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

std::vector<MarkedWord> WordsListed(const CLearnerRecord& record, WordMark mark) {
    // A mastered word has nothing left to practise: 生词本 is what is still to learn.
    return mark == WordMark::New ? record.WordsToLearn() : record.WordsMarked(mark);
}

bool WriteMarkedLibraries(const CLearnerRecord& record, const std::filesystem::path& folder) {
    if (!record.Opened()) {
        return true;  // a record not open yet holds nothing to go by: the libraries stay
    }
    const bool newWords =
        WriteOrRemove(folder / kNewWordsLibrary, WordsListed(record, WordMark::New));
    const bool knownWords =
        WriteOrRemove(folder / kKnownWordsLibrary, WordsListed(record, WordMark::Known));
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
    const std::vector<MarkedWord> words = WordsListed(record, mark);
    if (words.empty()) {
        // Nothing so marked: the library is not there (an empty one left by an earlier version
        // goes at the next write).
        std::error_code noFile;
        return !std::filesystem::exists(file, noFile) && !noFile;
    }
    const auto text = ContentOf(file);
    return text && *text == MarkedLibraryText(words);
}

}  // namespace

bool MarkedLibrariesMatch(const CLearnerRecord& record, const std::filesystem::path& folder) {
    if (!record.Opened()) {
        return true;
    }
    return Matches(record, WordMark::New, folder / kNewWordsLibrary) &&
           Matches(record, WordMark::Known, folder / kKnownWordsLibrary);
}

}  // namespace verbamatic
