#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "LibraryEncoding.h"
#include "PageBuffer.h"
#include "WordEntry.h"

namespace verbamatic {

// The word list of one library file and the cursor that playback walks it with.
//
// The file is read into one buffer and items are found in it by their line, so a library costs
// little more memory than its size. Load and Unload run only while no other thread uses the parser;
// Next, GetPosition and GetCount may run on the playback thread while another thread calls Seek.
class CWordParser {
public:
    CWordParser();
    virtual ~CWordParser();
    CWordParser(const CWordParser&) = delete;
    CWordParser& operator=(const CWordParser&) = delete;

    // Replaces the list with the items of the file at `path`, cursor on the first one.
    // False (and an empty list) when the path names no readable regular file, a read fails, or
    // there is no memory for it.
    bool Load(const std::string& path);
    // Why the last Load failed, as an errno (EISDIR for a folder, EINVAL for anything else that
    // is not a regular file); 0 after a Load that succeeded.
    int LoadError() const { return m_loadError; }
    std::uint32_t GetCount() const { return m_count; }
    // 1-based number of the item that Next returns next, or the count at the end of the list.
    std::uint32_t GetPosition() const;
    bool Seek(std::uint32_t position);
    // The item under the cursor, with the cursor advanced in the same indivisible step.
    // `position` (when given) receives the item's 1-based number, exact even while another thread
    // seeks.
    std::optional<WordEntry> Next(std::uint32_t* position = nullptr);
    void Unload();
    bool IsLoaded() const { return m_loaded; }
    // What the loaded file was written in. UTF-8 files are held converted (see LibraryEncoding).
    LibraryEncoding Encoding() const { return m_encoding; }

    // Splits one line (without its line end) into its fields. The transcription is mapped to the
    // phonetic font in place inside `line`, and the returned views point into `line`.
    static std::optional<WordEntry> ParseLine(std::span<char> line);
    // The same split without touching the line. Mapping a transcription never moves a "[" or a
    // marker, so locating the fields of an already parsed line gives the same fields again.
    static std::optional<WordEntry> LocateFields(std::string_view line);
    static std::string ConvertPhonetic(std::string_view text);
    static void ConvertPhoneticInPlace(std::span<char> text);

private:
    void Release();
    bool ReadFile(int fd, std::size_t expectedSize);
    // Finds what the file is written in and converts a UTF-8 one; `fd` reads it again if need be.
    bool TakeEncoding(int fd);
    bool BuildItems();
    // The line that starts at `start`, without its line end; `next` receives where the next
    // line starts.
    std::string_view LineAt(std::size_t start, std::size_t* next = nullptr) const;
    WordEntry EntryAt(std::uint32_t index) const;

    bool m_loaded = false;
    int m_loadError = 0;
    LibraryEncoding m_encoding = LibraryEncoding::Gbk;
    std::uint32_t m_count = 0;
    std::atomic<std::uint32_t> m_cursor{0};
    PageBuffer m_text;  // the file as read; transcriptions mapped in place
    std::size_t m_textSize = 0;
    // Where each item's line starts in m_text. Four bytes an item keep a big library close to
    // its file size; Next finds the fields again, which costs far less than a word's speech.
    PageBuffer m_lineBlock;
    std::uint32_t* m_lineStarts = nullptr;
};

}  // namespace verbamatic
