/*
 * Converts the font record to and from its 60-byte stored form and supplies the default font.
 * ToBytes and FromBytes walk the same sequence, five 32-bit integers, eight single bytes and the
 * face name, so a change of order in one must be matched in the other. Working byte by byte makes
 * the result independent of host byte order and struct padding.
 */
#include "LogFont.h"

#include <cstring>

namespace verbamatic {

namespace {

// Shifting the unsigned form puts the low byte first on any host: -13 is 0xFFFFFFF3 and is stored
// as F3 FF FF FF.
void PutInt(std::uint8_t* out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
}

std::int32_t GetInt(const std::uint8_t* in) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        bits |= static_cast<std::uint32_t>(in[i]) << (8 * i);
    }
    return static_cast<std::int32_t>(bits);
}

}  // namespace

LogFontA LogFontA::Default() {
    LogFontA font;
    // In a Windows font record a negative height means character height rather than cell height.
    font.height = -13;
    font.width = 8;
    font.weight = 400;
    font.charSet = 1;            // DEFAULT_CHARSET
    font.quality = 2;            // PROOF_QUALITY
    font.pitchAndFamily = 0x20;  // FF_SWISS | DEFAULT_PITCH
    return font;
}

std::array<std::uint8_t, LogFontA::kSize> LogFontA::ToBytes() const {
    std::array<std::uint8_t, kSize> bytes{};
    std::uint8_t* out = bytes.data();
    for (std::int32_t value : {height, width, escapement, orientation, weight}) {
        PutInt(out, value);
        out += 4;
    }
    for (std::uint8_t value : {italic, underline, strikeOut, charSet, outPrecision, clipPrecision,
                               quality, pitchAndFamily}) {
        *out++ = value;
    }
    // out is now at byte 28 (5 * 4 + 8), so the 32 name bytes end exactly at 60.
    std::memcpy(out, faceName.data(), kFaceNameSize);
    return bytes;
}

LogFontA LogFontA::FromBytes(const std::array<std::uint8_t, kSize>& bytes) {
    LogFontA font;
    const std::uint8_t* in = bytes.data();
    for (std::int32_t* field :
         {&font.height, &font.width, &font.escapement, &font.orientation, &font.weight}) {
        *field = GetInt(in);
        in += 4;
    }
    for (std::uint8_t* field :
         {&font.italic, &font.underline, &font.strikeOut, &font.charSet, &font.outPrecision,
          &font.clipPrecision, &font.quality, &font.pitchAndFamily}) {
        *field = *in++;
    }
    std::memcpy(font.faceName.data(), in, kFaceNameSize);
    return font;
}

}  // namespace verbamatic
