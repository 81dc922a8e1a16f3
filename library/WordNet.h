#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ExampleIndex.h"
#include "WordClass.h"
#include "WordForms.h"

namespace verbamatic {

// WordNet 3.0 as the system installs it (data.noun, data.verb, data.adj, data.adv and the *.exc
// lists of irregular forms): its English example phrases, indexed by their words, its English
// definitions by lemma and part of speech, and its irregular forms. Examples have no translation.
class CWordNet {
public:
    // Where Debian's wordnet-base puts the files.
    static std::filesystem::path SystemFolder();

    CWordNet();
    ~CWordNet();
    CWordNet(CWordNet&&) noexcept;
    CWordNet& operator=(CWordNet&&) noexcept;

    // Nullopt when none of the four data files can be read.
    static std::optional<CWordNet> Load(const std::filesystem::path& folder);
    // Up to `most` example phrases (GBK, without translation) that use `word`, chosen as
    // CExampleIndex::Find chooses, those of the word's own senses first.
    std::vector<ExampleSentence> Find(std::string_view word, std::size_t most) const;
    // The definitions of the senses of `word` (case aside) in `wordClass`, the commonest first
    // (GBK); every sense's when `wordClass` is None or Other.
    std::vector<std::string> Definitions(std::string_view word, WordClass wordClass) const;
    const CIrregularForms& Irregular() const;
    // Whether a word (lower case) is one of WordNet's lemmas.
    bool Knows(std::string_view lowered) const;
    std::size_t ExampleCount() const;

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};

}  // namespace verbamatic
