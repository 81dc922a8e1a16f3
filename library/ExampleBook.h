#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ExampleIndex.h"
#include "WordClass.h"
#include "WordNet.h"

namespace verbamatic {

// The program's example sentences: the sentence pairs with their translations first, then
// WordNet's English example phrases where the system has WordNet. Both are read and indexed at
// their first use rather than at start: a learner who never asks for examples never pays for
// them. Any thread may ask.
class CExampleBook {
public:
    // `wordNetFolder` empty: the pairs alone.
    explicit CExampleBook(std::filesystem::path pairsFile,
                          std::filesystem::path wordNetFolder = {});
    // Waits for a preparation under way.
    ~CExampleBook();
    CExampleBook(const CExampleBook&) = delete;
    CExampleBook& operator=(const CExampleBook&) = delete;

    // Where an installed program finds its sentence pairs: share/verbamatic/examples beside the
    // program's bin folder (the build folder has the same layout).
    static std::filesystem::path InstalledFile();

    // Up to `most` examples of `word` (GBK), the best first, no two nearly the same: the pairs'
    // (CExampleIndex::Find), then WordNet's (no translation). The first call reads the files (on
    // the caller's thread, others asking meanwhile wait for it).
    std::vector<ExampleSentence> Find(std::string_view word, std::size_t most);
    // The same when the files have been read, otherwise nullopt: never waits.
    std::optional<std::vector<ExampleSentence>> FindIfReady(std::string_view word,
                                                            std::size_t most) const;
    // WordNet's English definitions of `word` for senses of `wordClass` (GBK); reads first.
    std::vector<std::string> Definitions(std::string_view word, WordClass wordClass);
    // The sentence with the word blanked as Find finds it, irregular forms included once read.
    std::string Blanked(std::string_view sentence, std::string_view word) const;

    // The sentence pairs; reads first. Empty when the file cannot be read.
    const CExampleIndex& Index();
    // WordNet; reads first. Null when the system has none.
    const CWordNet* WordNet();
    // Whether the files have been read: Find would not wait.
    bool IsReady() const { return m_ready.load(); }
    // Reads the files on a thread of its own, unless that has been done or begun.
    void Prepare();
    // Whether any source could be read (reads them first if need be).
    bool IsAvailable();
    // Whether WordNet could be read (reads first).
    bool HasWordNet();

private:
    void Build();
    std::vector<ExampleSentence> FindReady(std::string_view word, std::size_t most) const;
    const CIrregularForms* Irregular() const;

    const std::filesystem::path m_file;
    const std::filesystem::path m_wordNetFolder;
    std::once_flag m_built;
    std::optional<CExampleIndex> m_index;
    std::optional<CWordNet> m_wordNet;
    bool m_loaded = false;
    std::atomic<bool> m_ready{false};
    std::mutex m_preparing;  // guards m_preparer
    std::thread m_preparer;
};

}  // namespace verbamatic
