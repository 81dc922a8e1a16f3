#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace verbamatic {

// An English sentence that uses a word, and its Chinese translation; GBK, as all text inside
// the program.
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

    // Up to `most` sentences that use `word` (GBK): those with the word itself before those with
    // an inflected form (-s, -es, -ed, -d, -ing, -ies, -ied, a doubled final consonant), then
    // fewer words before more, shorter before longer. A word of several words is found as a
    // whole phrase. A word without Latin letters, or with any character outside ASCII, has none.
    std::vector<ExampleSentence> Find(std::string_view word, std::size_t most) const;

    std::size_t PairCount() const;

    // The sentence (GBK) with every place that uses `word`, as Find finds it, replaced by
    // "____": the word to guess in a dictation.
    static std::string Blanked(std::string_view sentence, std::string_view word);

    // The word's forms that Find looks for, itself first (lower case); for a one-word item.
    static std::vector<std::string> FormsOf(std::string_view word);

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};

}  // namespace verbamatic
