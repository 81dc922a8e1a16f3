#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace verbamatic {

struct TextArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const TextArea&, const TextArea&) = default;
};

// Where each piece of a word-mode line starts. Pieces that are not drawn have no position.
struct WordLayout {
    std::optional<int> word;
    std::optional<int> openBracket;
    std::optional<int> phonetic;
    std::optional<int> closeBracket;
    std::optional<int> meaning;
    friend bool operator==(const WordLayout&, const WordLayout&) = default;
};

// Text starts 10 pixels right of the border and stops at the border.
TextArea ShowBoxTextArea(int width, int height, int borderWidth);

// The height a box of `height` needs so that a line of `textHeight` fits inside its border: never
// less than it has (a size the user chose stays), more when the font is taller. Borders count up
// to kMaxFittedBorder: a border typed far wider than any screen does not grow the box.
inline constexpr int kMaxFittedBorder = 50;
int ShowBoxHeightToFit(int height, int textHeight, int borderWidth);

// With an example the box is one line taller: the word's line keeps the area the box had before
// it grew, at the top, and the example's line takes the band of `exampleHeight` below it. A box
// made too small for both gives the example what is left.
struct ShowBoxLines {
    TextArea word;
    TextArea example;
    friend bool operator==(const ShowBoxLines&, const ShowBoxLines&) = default;
};
ShowBoxLines SplitForExample(const TextArea& area, int exampleHeight);

// Where a mark's note goes on the word's line: at the right end of the room between the end of
// the item's text (`textEnd`, plus `gap` pixels of air) and the corner sign (from `signLeft`),
// covering neither; the first of `widths` (the whole note, then shorter forms of it) that fits.
// None when none does: the box then says it on a strip of its own.
struct NotePlace {
    std::size_t form = 0;  // index into the widths
    int left = 0;
    int width = 0;
    friend bool operator==(const NotePlace&, const NotePlace&) = default;
};
std::optional<NotePlace> PlaceNote(int textEnd, int signLeft, int gap,
                                   const std::vector<int>& widths);

// Where the box first appears: centred across the screen's free area, a tenth of its height from
// its top, clear of a main window in the middle of the screen.
struct ScreenArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};
ScreenArea ShowBoxFirstPlace(const ScreenArea& available, int width, int height);

// Positions come from average character widths and byte lengths, never from measured text, so
// that the line looks the same whatever the text: the word, its transcription in brackets (drawn
// in the phonetic font, average width `phoneticAverage`), then the meaning.
WordLayout LayOutWord(int left, int boxAverage, int phoneticAverage, std::size_t wordLength,
                      std::size_t phoneticLength, std::size_t meaningLength);

}  // namespace verbamatic
