/*
 * Gathers what the libraries, the learner's record and the example book hold on one word, in the
 * shapes the dictionary card shows. FindInLibraries scans the library files and returns the
 * meanings in the card's order. TakeMeanings relies on that order when it fills the card, and
 * merges like texts through DistinctMeanings. The functions keep no state between calls; the
 * definitions need a meaning first, since its part of speech selects them.
 */
#include "WordCard.h"

#include <algorithm>

#include "LibraryFolder.h"
#include "WordClass.h"
#include "WordKey.h"
#include "WordParser.h"

namespace verbamatic {

namespace {

constexpr std::string_view kLibraryEnding = ".lib";

// The place of a library in the card's order: the graded lists by level, then the others.
std::size_t GradedRank(std::string_view library) {
    // Names are compared as text, as string_view meets each const char*. A name not found gives
    // the end, so every ungraded library gets the same rank, 7.
    const auto found = std::find(kGradedLists.begin(), kGradedLists.end(), library);
    return static_cast<std::size_t>(found - kGradedLists.begin());
}

// A meaning as it reads: control characters left out, spaces run together, none at the ends.
std::string ReadingOf(std::string_view meaning) {
    std::string text;
    bool space = false;
    for (const char c : meaning) {
        // Where char is signed, the high bytes of GBK characters would be negative and pass for
        // control characters. No GBK trail byte is below 0x40 or equal to 0x7f, so going byte by
        // byte never splits a character.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            continue;
        }
        if (c == ' ') {
            // The space is only noted here and written before the next kept byte, so those at
            // either end vanish: "  a   b " reads "a b".
            space = !text.empty();
            continue;
        }
        if (space) {
            text += ' ';
            space = false;
        }
        text += c;
    }
    return text;
}

}  // namespace

std::vector<CardMeaning> DistinctMeanings(const std::vector<LibraryMeaning>& meanings) {
    std::vector<CardMeaning> distinct;
    std::vector<std::string> readings;
    for (const LibraryMeaning& meaning : meanings) {
        const std::string reading = ReadingOf(meaning.meaning);
        // `readings` and `distinct` grow together, so an index into one serves the other. "n. a
        // b" followed by "n. a b" gives one entry, with the first one's spacing.
        const auto found = std::find(readings.begin(), readings.end(), reading);
        if (found == readings.end()) {
            readings.push_back(reading);
            distinct.push_back({{meaning.library}, meaning.meaning});
            continue;
        }
        auto& libraries = distinct[static_cast<std::size_t>(found - readings.begin())].libraries;
        // One library may give two texts with the same reading, as FindInLibraries drops only
        // exact repeats.
        if (std::find(libraries.begin(), libraries.end(), meaning.library) == libraries.end()) {
            libraries.push_back(meaning.library);
        }
    }
    return distinct;
}

std::vector<LibraryMeaning> FindInLibraries(const std::filesystem::path& folder,
                                            std::string_view word) {
    const std::string key = WordKey(word);
    std::vector<LibraryMeaning> found;
    if (key.empty()) {
        return found;
    }
    CWordParser parser;
    for (const LibraryRow& row : ListLibraryFolder(folder)) {
        const std::string_view name = row.name;
        if (name.size() <= kLibraryEnding.size() || !name.ends_with(kLibraryEnding)) {
            continue;
        }
        if (!parser.Load((folder / row.name).string())) {
            continue;  // a folder, or a file that cannot be read: not a library to look in
        }
        const std::string library(name.substr(0, name.size() - kLibraryEnding.size()));
        // The repeat test below starts from here, so a meaning that an earlier library also gave
        // is still kept for this one.
        const std::size_t firstOfLibrary = found.size();
        while (const auto entry = parser.Next()) {
            // Cheap test first: the key never is longer than the word.
            if (entry->word.size() < key.size() || WordKey(entry->word) != key) {
                continue;
            }
            // A library that holds the same line twice gives its meaning once.
            const bool known = std::any_of(
                found.begin() + static_cast<std::ptrdiff_t>(firstOfLibrary), found.end(),
                [&](const LibraryMeaning& earlier) { return earlier.meaning == entry->meaning; });
            if (!known) {
                found.push_back({library, std::string(entry->phonetic),
                                 std::string(entry->meaning)});
            }
        }
        parser.Unload();
    }
    // Stable, so several meanings from one library stay in the order of its lines. The names order
    // only the ungraded libraries, which share a rank.
    std::stable_sort(found.begin(), found.end(),
                     [](const LibraryMeaning& a, const LibraryMeaning& b) {
                         const std::size_t rankA = GradedRank(a.library);
                         const std::size_t rankB = GradedRank(b.library);
                         if (rankA != rankB) {
                             return rankA < rankB;
                         }
                         return CompareLibraryNameKeys(LibraryNameSortKey(a.library),
                                                       LibraryNameSortKey(b.library)) < 0;
                     });
    return found;
}

void TakeMeanings(WordCard& card, std::vector<LibraryMeaning> meanings) {
    card.gradedLists.clear();
    for (const LibraryMeaning& meaning : meanings) {
        const bool graded = GradedRank(meaning.library) < kGradedLists.size();
        if (graded && std::find(card.gradedLists.begin(), card.gradedLists.end(),
                                meaning.library) == card.gradedLists.end()) {
            card.gradedLists.push_back(meaning.library);
        }
        if (card.phonetic.empty() && !meaning.phonetic.empty()) {
            card.phonetic = meaning.phonetic;
        }
    }
    // Must come before the move, after which `meanings` can no longer be counted on to hold the
    // texts.
    card.distinctMeanings = DistinctMeanings(meanings);
    card.meanings = std::move(meanings);
}

WordState ReadWordState(const CLearnerRecord* record, std::string_view word) {
    WordState state;
    if (record == nullptr) {
        return state;
    }
    state.recordAvailable = true;
    state.mark = record->MarkOf(word);
    state.reviews = record->CountReviewsOf(word);
    const auto scheduled = record->Scheduled(word);
    // A schedule entry without a memory state does not count as a review, so it gives no due day.
    const bool reviewed = scheduled && scheduled->state;
    if (reviewed) {
        state.dueDayNumber = scheduled->dueDayNumber;
    }
    // As the review schedule has it: a word marked new since its last review is due at once.
    if (state.mark == WordMark::New) {
        // markedSinceReview is read only when `reviewed` is true, so `scheduled` holds a value. A
        // word not marked again since its review leaves dueNow false, even once its due day has
        // come.
        state.dueNow = !reviewed || scheduled->markedSinceReview;
        state.mastered = reviewed && record->IsMastered(word);
    }
    return state;
}

std::vector<ExampleSentence> FindExamples(CExampleBook& book, std::string_view word) {
    return book.Find(word, kCardExampleCount);
}

std::vector<std::string> FindDefinitions(CExampleBook& book, std::string_view word,
                                         std::string_view meaning) {
    const WordClass wordClass = FirstWordClass(meaning);
    if (wordClass == WordClass::None || wordClass == WordClass::Other) {
        return {};  // a learner of the upper lists wants the sense the meaning gives, not all
    }
    std::vector<std::string> definitions = book.Definitions(word, wordClass);
    if (definitions.size() > kCardDefinitionCount) {
        definitions.resize(kCardDefinitionCount);
    }
    return definitions;
}

}  // namespace verbamatic
