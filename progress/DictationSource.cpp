/*
 * Feeds dictation rounds from a library file: Load reads it and goes to the start position, then
 * each Next carries on where the one before stopped.
 */
#include "DictationSource.h"

#include "DictationRound.h"

namespace verbamatic {

CLibraryDictation::CLibraryDictation(std::filesystem::path library, std::uint32_t startPosition)
    : m_library(std::move(library)), m_start(startPosition) {}

bool CLibraryDictation::Load() {
    if (!m_parser.Load(m_library.string())) {
        return false;
    }
    // A start of 0, 1 or past the last word leaves the parser where loading put it.
    if (m_start > 1 && m_start <= m_parser.GetCount()) {
        m_parser.Seek(m_start);
    }
    return true;
}

std::vector<DictationWord> CLibraryDictation::Next(std::size_t count) {
    std::vector<DictationWord> words;
    while (words.size() < count) {
        const auto entry = m_parser.Next();
        if (!entry) {
            break;
        }
        // Entries without a letter are read past and do not count towards `count`.
        if (IsDictable(entry->word)) {
            words.push_back({std::string(entry->word), std::string(entry->phonetic),
                             std::string(entry->meaning)});
        }
    }
    return words;
}

}  // namespace verbamatic
