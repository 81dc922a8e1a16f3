#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace verbamatic {

// A line of the reading page's voice list: the 1-based index right-aligned in three places, so
// that the list sorted by text is the list in voice order ("  1: slt (US female)").
std::string VoiceLineText(std::int32_t index, std::string_view name);

// The reading page's audio formats, in list order: entry i carries stream-format code i + 4.
struct AudioFormatEntry {
    const char* text;
    std::int32_t code;
};
const std::array<AudioFormatEntry, 36>& AudioFormatEntries();

// The list entry to show for a stored `Quality`: its own entry for a code of the list; for any
// other value (the first-run default 1 among them) the Chinese voice's own output format,
// 22kHz 16 Bit Mono, so that a new user hears the voice at its best.
int AudioFormatEntryFor(std::int32_t quality);

}  // namespace verbamatic
