/*
 * Works out where the show box and the pieces in it stand, without drawing anything. Sums that
 * large borders or long texts could carry past int are made in 64 bits and brought back by
 * Clamped. SplitForExample divides the area that ShowBoxTextArea gives, and LayOutWord sets the
 * pieces of a line one after another from a left edge.
 */
#include "ShowBoxLayout.h"

#include <algorithm>
#include <limits>

namespace verbamatic {

namespace {

// Positions past the right edge are never drawn; holding them at the int range keeps any length
// of text, however absurd, from wrapping round to the left.
int Clamped(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// Held at the 32-bit maximum so that a length times an int character width still fits in 64 bits.
std::int64_t Length(std::size_t bytes) {
    return static_cast<std::int64_t>(
        std::min<std::size_t>(bytes, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

TextArea ShowBoxTextArea(int width, int height, int borderWidth) {
    const std::int64_t border = borderWidth;
    return {Clamped(border + 10), borderWidth, Clamped(width - border), Clamped(height - border)};
}

int ShowBoxHeightToFit(int height, int textHeight, int borderWidth) {
    // A border of 0 or less counts as 1. Text 20 high in a border of 3 needs 20 + 6 + 2 = 28.
    const std::int64_t border = std::clamp<std::int64_t>(borderWidth, 1, kMaxFittedBorder);
    return Clamped(std::max<std::int64_t>(height, std::int64_t{textHeight} + 2 * border + 2));
}

ShowBoxLines SplitForExample(const TextArea& area, int exampleHeight) {
    const int height = std::max(0, area.bottom - area.top);
    // An area from 3 to 53 with an example of 20 splits at 33; an example of 80 is held at 50 and
    // leaves the word's line empty.
    const int band = std::clamp(exampleHeight, 0, height);
    ShowBoxLines lines{area, area};
    lines.word.bottom = area.bottom - band;
    lines.example.top = lines.word.bottom;
    return lines;
}

std::optional<NotePlace> PlaceNote(int textEnd, int signLeft, int gap,
                                   const std::vector<int>& widths) {
    // With signLeft 200, textEnd 120 and gap 4 the room is 76: widths 90 and 60 give form 1 at
    // left 140.
    const std::int64_t room = std::int64_t{signLeft} - textEnd - gap;
    for (std::size_t form = 0; form < widths.size(); ++form) {
        if (widths[form] > 0 && widths[form] <= room) {
            return NotePlace{form, signLeft - widths[form], widths[form]};
        }
    }
    return std::nullopt;
}

ScreenArea ShowBoxFirstPlace(const ScreenArea& available, int width, int height) {
    return {available.left + (available.width - width) / 2, available.top + available.height / 10,
            width, height};
}

WordLayout LayOutWord(int left, int boxAverage, int phoneticAverage, std::size_t wordLength,
                      std::size_t phoneticLength, std::size_t meaningLength) {
    const std::int64_t a1 = boxAverage;
    const std::int64_t a2 = phoneticAverage;
    const std::int64_t word = Length(wordLength);
    const std::int64_t phonetic = Length(phoneticLength);
    WordLayout layout;
    const std::int64_t x0 = left;
    if (wordLength > 0) {
        layout.word = Clamped(x0);
    }
    // Two box averages of space follow the word, even an empty one: left 13, average 8 and 5 bytes
    // give 13 + 7 * 8 = 69.
    std::int64_t afterWord = x0 + (word + 2) * a1;
    if (phoneticLength > 0) {
        const std::int64_t x1 = afterWord;
        const std::int64_t x2 = x1 + a1;
        layout.openBracket = Clamped(x1);
        layout.phonetic = Clamped(x2);
        layout.closeBracket = Clamped(x2 + (phonetic + 1) * a2);
        // The meaning is placed by the box average, the closing bracket by the phonetic one.
        afterWord = x2 + (phonetic + 4) * a1;
    }
    if (meaningLength > 0) {
        layout.meaning = Clamped(afterWord);
    }
    return layout;
}

}  // namespace verbamatic
