/*
 * Builds the reading page's voice lines and its table of audio formats, and finds the table
 * position for a stored quality. The table crosses nine sample rates with four sample kinds, and
 * its codes run without a gap, so code and position differ by a constant.
 */
#include "ReadingChoices.h"

#include <cstdio>

namespace verbamatic {

namespace {

constexpr std::int32_t kFirstCode = 4;
constexpr std::int32_t kChineseVoiceOwnCode = 22;  // 22050 Hz, 16 bits, mono

}  // namespace

std::string VoiceLineText(std::int32_t index, std::string_view name) {
    char number[16];
    std::snprintf(number, sizeof number, "%3d: ", static_cast<int>(index));
    return number + std::string(name);
}

const std::array<AudioFormatEntry, 36>& AudioFormatEntries() {
    static const std::array<AudioFormatEntry, 36> entries = [] {
        static const char* const kRates[] = {"8kHz",  "11kHz", "12kHz", "16kHz", "22kHz",
                                             "24kHz", "32kHz", "44kHz", "48kHz"};
        static const char* const kKinds[] = {"8 Bit Mono", "8 Bit Stereo", "16 Bit Mono",
                                             "16 Bit Stereo"};
        // Static because the entries keep pointers into these strings for the rest of the run.
        static std::array<std::string, 36> texts;
        std::array<AudioFormatEntry, 36> table{};
        for (int i = 0; i < 36; ++i) {
            texts[static_cast<std::size_t>(i)] = std::string(kRates[i / 4]) + " " + kKinds[i % 4];
            table[static_cast<std::size_t>(i)] = {texts[static_cast<std::size_t>(i)].c_str(),
                                                  kFirstCode + i};
        }
        return table;
    }();
    return entries;
}

// Codes 4 to 39 give positions 0 to 35. Anything else becomes 22, position 18: 18 / 4 picks 22kHz
// and 18 % 4 picks 16 Bit Mono.
int AudioFormatEntryFor(std::int32_t quality) {
    const std::int32_t code =
        quality >= kFirstCode && quality < kFirstCode + 36 ? quality : kChineseVoiceOwnCode;
    return static_cast<int>(code - kFirstCode);
}

}  // namespace verbamatic
