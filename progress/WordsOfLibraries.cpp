/*
 * Keeps each library's set of word keys in memory and reads the file again only when its time or
 * size differs from those kept. A failure drops the kept set and returns null. The returned
 * pointer survives calls for other libraries, since map entries do not move, but a later call for
 * the same library may refill or destroy the set.
 */
#include "WordsOfLibraries.h"

#include <system_error>

#include "LibraryFolder.h"
#include "WordKey.h"
#include "WordParser.h"

namespace verbamatic {

CWordsOfLibraries::CWordsOfLibraries(std::filesystem::path folder) : m_folder(std::move(folder)) {}

const std::unordered_set<std::string>* CWordsOfLibraries::Of(const std::string& library) {
    if (!IsPlainLibraryName(library)) {
        m_kept.erase(library);
        return nullptr;
    }
    const std::filesystem::path file = m_folder / library;
    std::error_code error;
    const auto modified = std::filesystem::last_write_time(file, error);
    const auto size = error ? 0 : std::filesystem::file_size(file, error);
    if (error) {
        m_kept.erase(library);
        return nullptr;
    }
    if (const auto kept = m_kept.find(library);
        kept != m_kept.end() && kept->second.modified == modified && kept->second.size == size) {
        return &kept->second.keys;
    }
    CWordParser parser;
    if (!parser.Load(file.string())) {
        m_kept.erase(library);
        return nullptr;
    }
    // The time and size were taken before the reading, so a change made meanwhile shows as a
    // difference at the next call.
    Kept kept{modified, size, {}};
    kept.keys.reserve(parser.GetCount());
    while (const auto entry = parser.Next()) {
        kept.keys.insert(WordKey(entry->word));
    }
    kept.keys.erase(std::string());
    return &(m_kept[library] = std::move(kept)).keys;
}

}  // namespace verbamatic
