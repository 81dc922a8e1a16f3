/*
 * Turns a stored font record into a QFont and back, changing the face name between GBK and the
 * toolkit's text on the way. The way back starts from a base record, so fields that a QFont does
 * not fill in keep the base's values. Sizes are written back as negative heights, whichever sign
 * they were read with.
 */
#include "FontConversion.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "GbkCodec.h"

namespace verbamatic {

namespace {

constexpr std::uint8_t kFamilySwiss = 0x20;
constexpr std::uint8_t kFamilyRoman = 0x10;
constexpr std::uint8_t kFamilyModern = 0x30;

}  // namespace

QFont FontFromLogFont(const LogFontA& record) {
    QFont font;
    // A name that fills the whole array has no zero; the search then gives the end and all its
    // bytes are taken.
    const std::size_t nameLength =
        std::find(record.faceName.begin(), record.faceName.end(), '\0') - record.faceName.begin();
    const std::string face = GbkToUtf8(std::string_view(record.faceName.data(), nameLength));
    // The high four bits hold the family. The hint steers the toolkit to a similar face when the
    // named one is not installed.
    switch (record.pitchAndFamily & 0xF0) {
        case kFamilySwiss:
            font.setStyleHint(QFont::SansSerif);
            break;
        case kFamilyRoman:
            font.setStyleHint(QFont::Serif);
            break;
        case kFamilyModern:
            font.setStyleHint(QFont::Monospace);
            break;
        default:
            break;
    }
    if (!face.empty()) {
        font.setFamily(QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size())));
    }
    if (record.height != 0) {
        // The magnitude in 64 bits: the stored height may be INT_MIN, whose negation overflows.
        // No screen shows a glyph taller than kMaxPixelSize.
        constexpr std::int64_t kMaxPixelSize = 4096;
        const std::int64_t magnitude = std::abs(static_cast<std::int64_t>(record.height));
        font.setPixelSize(static_cast<int>(std::min(magnitude, kMaxPixelSize)));
    }
    // 0 stands for no chosen weight and becomes 400, normal.
    const int weight = record.weight == 0 ? 400 : std::clamp(record.weight, 1, 1000);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(record.italic != 0);
    font.setUnderline(record.underline != 0);
    font.setStrikeOut(record.strikeOut != 0);
    return font;
}

LogFontA LogFontFromFont(const QFont& font, const LogFontA& base) {
    LogFontA record = base;
    if (font.pixelSize() > 0) {
        record.height = -font.pixelSize();
    } else if (font.pointSizeF() > 0) {
        // Points to pixels at 96 to the inch, rounded: 11 points give 14.67, plus 0.5 cut to 15,
        // stored as -15.
        record.height = -static_cast<std::int32_t>(font.pointSizeF() * 96.0 / 72.0 + 0.5);
    }
    record.weight = font.weight();
    record.italic = font.italic() ? 1 : 0;
    record.underline = font.underline() ? 1 : 0;
    record.strikeOut = font.strikeOut() ? 1 : 0;
    const std::string face = Utf8ToGbk(font.family().toStdString()).value_or("");
    record.faceName.fill('\0');
    // One byte less than the array at most, so that the name keeps a closing zero.
    std::memcpy(record.faceName.data(), face.data(),
                std::min(face.size(), record.faceName.size() - 1));
    return record;
}

}  // namespace verbamatic
