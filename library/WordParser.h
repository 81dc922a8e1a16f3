#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "WordEntry.h"

namespace verbamatic {

// The word list of one library file and the cursor that playback walks it with.
//
// The file is read into one buffer and the items are spans into it, so a library costs little
// more memory than its size. Load and Unload run only while no other thread uses the parser;
// Next, GetPosition and GetCount may run on the playback thread while another thread calls Seek.
class CWordParser {
public:
    CWordParser();
    virtual ~CWordParser();
    CWordParser(const CWordParser&) = delete;
    CWordParser& operator=(const CWordParser&) = delete;

    // Replaces the list with the items of the file at `path`, cursor on the first one.
    // False (and an empty list) when the path names no readable regular file or a read fails.
    bool Load(const std::string& path);
    std::uint32_t GetCount() const { return m_count; }
    // 1-based number of the item that Next returns next, or the count at the end of the list.
    std::uint32_t GetPosition() const;
    bool Seek(std::uint32_t position);
    std::optional<WordEntry> Next();
    void Unload();
    bool IsLoaded() const { return m_loaded; }

    // Splits one line (without its line end) into its fields. The transcription is mapped to the
    // phonetic font in place inside `line`, and the returned views point into `line`.
    static std::optional<WordEntry> ParseLine(std::span<char> line);
    static std::string ConvertPhonetic(std::string_view text);
    static void ConvertPhoneticInPlace(std::span<char> text);

private:
    // Offsets into m_text; transcriptions are rare, so they live in a side table.
    struct Item {
        std::uint32_t wordOffset;
        std::uint32_t wordLength;
        std::uint32_t meaningOffset;
        std::uint32_t meaningLength;
    };
    struct Phonetic {
        std::uint32_t item;
        std::uint32_t offset;
        std::uint32_t length;
    };

    void Release();
    bool ReadFile(int fd, std::size_t expectedSize);
    void BuildItems();
    WordEntry EntryAt(std::uint32_t index) const;

    bool m_loaded = false;
    std::uint32_t m_count = 0;
    std::atomic<std::uint32_t> m_cursor{0};
    std::unique_ptr<char[]> m_text;
    std::size_t m_textSize = 0;
    std::vector<Item> m_items;
    std::vector<Phonetic> m_phonetics;  // sorted by item
};

}  // namespace verbamatic
