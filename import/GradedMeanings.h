#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace verbamatic {

// The meanings of the seven graded lists that ship with the program, for words that come without
// one. A word in several lists takes the meaning of the lowest level that has it. The lists are
// read when the first word is looked up, not before: a start of the trainer never pays for them.
class CGradedMeanings {
public:
    // The lists' file names, lowest level first ("初中.lib" … "SAT.lib").
    static const std::vector<std::string>& ListNames();
    // The level's name as the learner knows it ("初中", "四级" …).
    static std::string LevelName(int level);

    // Each list is taken from the first of `folders` that has it.
    explicit CGradedMeanings(std::vector<std::filesystem::path> folders);

    struct Meaning {
        std::string meaning;  // UTF-8
        int level = -1;       // index into ListNames
    };
    // The meaning of `key` (a MatchKey) as the lists spell it; for a word capitalised in its
    // first letter alone, else the lower-case word's. nullptr when no list has it. Safe from any
    // thread.
    const Meaning* Find(std::string_view key);
    // Reads the lists now, if not done yet. Safe from any thread.
    void Load();
    // How many words the lists hold (reads them).
    std::size_t Size();
    // How many lists were found (reads them).
    int ListsFound();
    // Whether the lists have been read.
    bool IsLoaded() const { return m_isLoaded.load(); }

private:
    std::vector<std::filesystem::path> m_folders;
    std::once_flag m_loaded;
    std::unordered_map<std::string, Meaning> m_meanings;
    int m_listsFound = 0;
    std::atomic<bool> m_isLoaded{false};
};

// Where the graded lists are looked for: beside an installed program (<prefix>/share/verbamatic/Lib
// for <prefix>/bin/PROGRAM), the source tree of a build, then the working folder's Lib.
std::vector<std::filesystem::path> GradedListFolders(const std::filesystem::path& programFolder,
                                                     const std::filesystem::path& libraryFolder);

}  // namespace verbamatic
