#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "AtomicFile.h"

namespace verbamatic {

// The WebVTT file beside an exported recording: one cue per item, from its start to the next
// item's start, named by the item's number in the library and showing its word and meaning, so
// that a player can show the word and jump from word to word. Written as it goes; the file
// appears under its name only on Commit.
class CCueList {
public:
    // The cue file's name for a recording: the same name with ".vtt" for its extension.
    static std::filesystem::path PathFor(const std::filesystem::path& recording);

    bool Open(const std::filesystem::path& path);
    // An item starts at `startMs`; its text is UTF-8 and may be set later, before the next item.
    bool Begin(std::uint32_t position, std::int64_t startMs);
    void SetText(std::string text);
    // A part of the item under way with a text of its own (an example sentence) starts at
    // `startMs`: the item's cue ends there, and the part's runs to whatever starts next. Named
    // by the item's number and the part's ("12-1"). Nothing while no item is open.
    bool BeginPart(std::int64_t startMs, std::string text);
    // Ends the last cue at `endMs` and flushes the file to disk, not yet under its name.
    bool Finish(std::int64_t endMs);
    // Puts the finished file in place.
    bool Commit();
    void Discard();

    // hh:mm:ss.ttt, hours as many digits as they take (at least two).
    static std::string Timestamp(std::int64_t ms);
    // Cue text as WebVTT wants it: one line, with &, < and > escaped.
    static std::string CueText(const std::string& text);

    const std::string& Error() const { return m_error; }

private:
    bool WriteOpenCue(std::int64_t endMs);
    bool Flush();

    std::optional<CAtomicFile> m_file;
    std::string m_buffer;
    std::optional<std::uint32_t> m_position;
    std::uint32_t m_part = 0;  // 0 for the item's own cue
    std::int64_t m_startMs = 0;
    std::string m_text;
    std::string m_error;
};

}  // namespace verbamatic
