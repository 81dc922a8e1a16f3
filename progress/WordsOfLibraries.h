#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_set>

namespace verbamatic {

// The different words of each library in a folder, by WordKey: the graded lists repeat words, so
// a library's shares go over these rather than over its lines. A library is read again only when
// its file has changed since.
class CWordsOfLibraries {
public:
    explicit CWordsOfLibraries(std::filesystem::path folder);

    // Null when there is no such library or it cannot be read.
    const std::unordered_set<std::string>* Of(const std::string& library);

private:
    struct Kept {
        std::filesystem::file_time_type modified;
        std::uintmax_t size = 0;
        std::unordered_set<std::string> keys;
    };
    std::filesystem::path m_folder;
    std::map<std::string, Kept> m_kept;
};

}  // namespace verbamatic
