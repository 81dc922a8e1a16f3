#pragma once

#include <QFontMetrics>
#include <QPainter>
#include <QSize>
#include <string>
#include <vector>

#include "ShowBoxView.h"

namespace verbamatic {

// Face for transcriptions, all shown as IPA (a library's own in the old notation too): one that
// holds ɚ ɝ ʊ ʃ ʒ θ ð ŋ ˈ ˌ.
inline constexpr const char* kIpaFace = "DejaVu Sans";

struct ShowBoxContent {
    bool wordMode = false;
    std::string message;  // GBK, all of them
    std::string word;
    std::string phonetic;
    std::string meaning;
    // A transcription looked up for an item without `phonetic`: IPA, UTF-8; drawn in a lighter
    // tone where letter-to-sound rules guessed it.
    std::string transcription = {};
    bool transcriptionGuessed = false;
    // The learner's mark on the word shown: a sign in the top right corner.
    enum class Sign { None, Known, New } sign = Sign::None;
    // An example sentence of the word and its translation, on a second line (word mode only).
    std::string exampleEnglish{};
    std::string exampleChinese{};
    bool HasExample() const { return wordMode && !(exampleEnglish.empty() && exampleChinese.empty()); }
    // A mark just made or undone, said for a moment (GBK) in the colour of its sign (grey for
    // none), where it covers no text of the item and not the corner sign.
    std::string note{};
    Sign noteSign = Sign::None;
    // Pixels at the bottom of the box that it grew by to say the note on a strip of its own, as
    // the item's line leaves it no room; 0: the note goes on the item's line.
    int noteStrip = 0;
};

// The transcription between the brackets, as IPA: the item's own (the old notation's letters
// turned into the IPA they stand for, IPA as written), else the looked-up one while the style
// asks for it; empty for none.
struct ShownTranscription {
    QString text;
    bool guessed = false;
};
ShownTranscription TranscriptionShown(const ShowBoxContent& content, const ShowBoxStyle& style);

// The tone a guessed transcription is drawn in: the text colour, lighter towards the background.
QColor GuessColor(const ShowBoxStyle& style);

// "Average character width" as the layouts mean it: the width of "x" (the toolkit's own average
// is the full-width one for CJK fonts, about twice as wide).
int AverageCharWidth(const QFont& font, QPaintDevice* device);

// The height of the example's line: a line of the box font and a little air.
int ExampleLineHeight(const QFont& font, QPaintDevice* device);
// The example's line as drawn in `width` pixels: the sentence, two spaces and its translation; when
// both do not fit, each is cut short with an ellipsis in its own share of the line (the shorter
// keeps what it needs, up to half), so the translation is never squeezed out by a long sentence.
// A sentence cut short keeps the word being learnt, the characters [wordBegin, wordEnd) of
// `english`, in sight: it is cut around the word, with an ellipsis at each end that lost text.
QString ExampleLineText(const QFontMetrics& metrics, const QString& english, const QString& chinese,
                        int width, qsizetype wordBegin = -1, qsizetype wordEnd = -1);
// `text` in at most `width` pixels, cut around [wordBegin, wordEnd) so that the word stays whole
// where it fits at all; cut at the end when no word is given or the word fits there anyway.
QString ElideAroundWord(const QFontMetrics& metrics, const QString& text, int width,
                        qsizetype wordBegin, qsizetype wordEnd);
// The side of the corner sign in a box whose inside is `insideHeight` pixels high: large enough to
// be seen at a glance, within the box.
int SignSide(int insideHeight);

// The height of the strip a note takes when the item's line has no room for it.
int NoteStripHeight(const QFont& font, QPaintDevice* device);

// Paints the whole box: a border of the border width in the border colour (at least one pixel),
// the background inside it, and the text as laid out by ShowBoxTextArea and LayOutWord. False
// when a note is to be said and the item's line has no room for it, nor a strip (noteStrip).
bool PaintShowBox(QPainter& painter, QSize size, const ShowBoxContent& content,
                  const ShowBoxStyle& style);

}  // namespace verbamatic
