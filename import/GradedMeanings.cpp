/*
 * Builds one table of word meanings from the list files and answers lookups from it. Find, Size
 * and ListsFound each call Load first, and Load fills the table a single time, so callers need no
 * order of calls. Once filled, the table is not changed again, which lets threads read it without
 * a lock.
 */
#include "GradedMeanings.h"

#include "GbkCodec.h"
#include "WordCollector.h"
#include "WordParser.h"

namespace verbamatic {

const std::vector<std::string>& CGradedMeanings::ListNames() {
    static const std::vector<std::string> names{"初中.lib", "高中.lib", "四级.lib", "六级.lib",
                                                "考研.lib", "托福.lib", "SAT.lib"};
    return names;
}

std::string CGradedMeanings::LevelName(int level) {
    // -1, the level of a Meaning that was not filled in, gets an empty name here.
    if (level < 0 || level >= static_cast<int>(ListNames().size())) {
        return {};
    }
    const std::string& name = ListNames()[static_cast<std::size_t>(level)];
    // Cuts the four bytes of ".lib": level 2 gives "四级".
    return name.substr(0, name.size() - 4);
}

CGradedMeanings::CGradedMeanings(std::vector<std::filesystem::path> folders)
    : m_folders(std::move(folders)) {}

void CGradedMeanings::Load() {
    // Threads that arrive while the lists are being read wait here until that is done.
    std::call_once(m_loaded, [this] {
        const auto& names = ListNames();
        CWordParser parser;
        for (std::size_t level = 0; level < names.size(); ++level) {
            for (const std::filesystem::path& folder : m_folders) {
                std::error_code error;
                const std::filesystem::path file = folder / names[level];
                if (!std::filesystem::is_regular_file(file, error) || !parser.Load(file.string())) {
                    // A file that is missing or does not load sends the search on to the next
                    // folder.
                    continue;
                }
                ++m_listsFound;
                while (const auto entry = parser.Next()) {
                    if (entry->meaning.empty()) {
                        continue;
                    }
                    // Lower levels first: a word keeps the meaning it was first given. Keys
                    // keep their case: "March" and "march", "US" and "us" are other words.
                    std::string key = MatchKey(GbkToUtf8(entry->word));
                    if (m_meanings.find(key) == m_meanings.end()) {
                        m_meanings.emplace(std::move(key),
                                           Meaning{CleanField(GbkToUtf8(entry->meaning)),
                                                   static_cast<int>(level)});
                    }
                }
                break;
            }
        }
        parser.Unload();
        // Set last, so IsLoaded turns true only when the table is complete, and it can be asked
        // without waiting for the read.
        m_isLoaded.store(true);
    });
}

namespace {

// "Abandon" at a sentence's start, "Apple" as a heading: a capital first letter and no other.
bool CapitalisedOnlyFirst(std::string_view word) {
    if (word.empty() || word[0] < 'A' || word[0] > 'Z') {
        return false;
    }
    for (const char c : word.substr(1)) {
        if (c >= 'A' && c <= 'Z') {
            return false;
        }
    }
    return true;
}

}  // namespace

const CGradedMeanings::Meaning* CGradedMeanings::Find(std::string_view key) {
    Load();
    if (const auto found = m_meanings.find(std::string(key)); found != m_meanings.end()) {
        // Points into the map itself and stays valid as long as this object lives.
        return &found->second;
    }
    // Only a word capitalised as a sentence starts may take the lower-case word's meaning; an
    // abbreviation in capitals ("US", "IT") never does.
    if (key.size() > 1 && CapitalisedOnlyFirst(key)) {
        std::string lower(key);
        // "March" looks up "march" when the lists lack "March"; the size test leaves out a lone
        // "A" or "I".
        lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
        if (const auto found = m_meanings.find(lower); found != m_meanings.end()) {
            return &found->second;
        }
    }
    return nullptr;
}

std::size_t CGradedMeanings::Size() {
    Load();
    return m_meanings.size();
}

int CGradedMeanings::ListsFound() {
    Load();
    return m_listsFound;
}

std::vector<std::filesystem::path> GradedListFolders(const std::filesystem::path& programFolder,
                                                     const std::filesystem::path& libraryFolder) {
    std::vector<std::filesystem::path> folders;
    // An empty program folder would turn the path below into one relative to the working folder.
    if (!programFolder.empty()) {
        folders.push_back(programFolder / ".." / "share" / "verbamatic" / "Lib");
    }
#ifdef VERBAMATIC_SOURCE_LISTS
    folders.emplace_back(VERBAMATIC_SOURCE_LISTS);
#endif
    folders.push_back(libraryFolder);
    return folders;
}

}  // namespace verbamatic
