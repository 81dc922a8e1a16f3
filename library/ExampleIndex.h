#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "WordForms.h"

namespace verbamatic {

// An English sentence that uses a word, and its Chinese translation; GBK, as all text inside
// the program. Sentences from a source without translations have none (empty).
struct ExampleSentence {
    std::string english;
    std::string chinese;
    friend bool operator==(const ExampleSentence&, const ExampleSentence&) = default;
};

// The sentence pairs of a tab-separated file (UTF-8 lines "English<TAB>Chinese<TAB>source"),
// indexed by the words of their English side, case aside.
class CExampleIndex {
public:
    // Sentences longer than this many words are never chosen: too long to follow by ear.
    static constexpr std::size_t kMostWords = 20;
    static constexpr std::size_t kFileLimit = 64 * 1024 * 1024;

    CExampleIndex();  // no sentences
    explicit CExampleIndex(std::string text);
    ~CExampleIndex();
    CExampleIndex(CExampleIndex&&) noexcept;
    CExampleIndex& operator=(CExampleIndex&&) noexcept;

    // Nullopt when the file cannot be read.
    static std::optional<CExampleIndex> Load(const std::filesystem::path& file);

    // Up to `most` sentences that use `word` (GBK), as FindItemInSentence finds it in one of the
    // forms WordForms gives (with `irregular`'s forms; this file's words tell which forms belong
    // to another word), no two nearly the same: those of a learner's length first (nearest
    // first), then the word itself before an inflected form, fewer words before more, shorter
    // before longer. A word of several words is found as a whole phrase. A word without Latin
    // letters, or with any character outside ASCII, has none.
    // `alsoKnown` tells of words beyond this file's (another source's lemmas).
    std::vector<ExampleSentence> Find(std::string_view word, std::size_t most,
                                      const CIrregularForms* irregular = nullptr,
                                      const IsKnownWord& alsoKnown = {}) const;

    std::size_t PairCount() const;
    // Whether a word (lower case) stands in any of the sentences.
    bool Knows(std::string_view lowered) const;

    // The sentence (GBK) with every place that uses `word`, as Find finds it, replaced by
    // "____": the word to guess in a dictation.
    static std::string Blanked(std::string_view sentence, std::string_view word,
                               const CIrregularForms* irregular = nullptr);

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};

}  // namespace verbamatic
