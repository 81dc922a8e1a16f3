#pragma once

#include <QColor>
#include <QFont>

#include "LogFont.h"

namespace verbamatic {

// The stored font record and the toolkit's font. A negative height is a pixel size; a positive
// one a cell height, taken as the pixel size; 0 leaves the toolkit's default size. Weights
// 100-900 carry over as they are. Escapement, orientation and width have no counterpart and are
// not applied. The face name is GBK in the record.
QFont FontFromLogFont(const LogFontA& record);
LogFontA LogFontFromFont(const QFont& font, const LogFontA& base = LogFontA::Default());

// Colours are kept as 0x00BBGGRR.
inline QColor ColorFromRef(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    return QColor(static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
                  static_cast<int>((bits >> 16) & 0xFF));
}
inline std::int32_t ColorRefFrom(const QColor& color) {
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

}  // namespace verbamatic
