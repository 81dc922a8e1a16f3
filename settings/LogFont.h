#pragma once

#include <array>
#include <cstdint>
#include <mutex>

namespace verbamatic {

// The 60-byte font record that the settings store keeps as "Font" (the Windows LOGFONTA layout,
// little-endian). The bytes are kept exactly as read so that a save writes them back unchanged,
// including whatever follows the face name's terminator.
struct LogFontA {
    static constexpr std::size_t kSize = 60;
    static constexpr std::size_t kFaceNameSize = 32;

    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::array<char, kFaceNameSize> faceName{};

    // The settings' default: 13 px high, width 8, normal weight, default character set,
    // proof quality, Swiss family, no face name.
    static LogFontA Default();

    std::array<std::uint8_t, kSize> ToBytes() const;
    static LogFontA FromBytes(const std::array<std::uint8_t, kSize>& bytes);

    friend bool operator==(const LogFontA&, const LogFontA&) = default;
};

// The settings font: the playback thread copies it while the display page may replace it,
// so both go through a short lock (never held across anything slow).
class CSettingsFont {
public:
    CSettingsFont() : m_font(LogFontA::Default()) {}
    LogFontA Get() const {
        std::lock_guard lock(m_mutex);
        return m_font;
    }
    void Set(const LogFontA& font) {
        std::lock_guard lock(m_mutex);
        m_font = font;
    }

private:
    mutable std::mutex m_mutex;
    LogFontA m_font;
};

}  // namespace verbamatic
