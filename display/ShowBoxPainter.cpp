#include "ShowBoxPainter.h"

#include <QFontMetrics>
#include <algorithm>

#include "FontConversion.h"
#include "GbkCodec.h"
#include "PhoneticText.h"
#include "ShowBoxLayout.h"
#include "WordForms.h"
#include "WordInSentence.h"

namespace verbamatic {

namespace {

// Control characters (a tab, a line break, an escape) would split a line or draw as boxes: they
// are left out.
QString FromGbk(const std::string& text) {
    QString shown = QString::fromStdString(GbkToUtf8(text));
    shown.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return shown;
}

// Draws one piece from x to the right edge of `area` (the text rectangle, clipped already);
// gives where the drawn text ends, `x` for nothing drawn.
int DrawPiece(QPainter& painter, const QRect& area, int x, const QString& text) {
    constexpr int kFarLeft = -(1 << 20);  // a piece starting this far out cannot reach the box
    if (x > area.right() || x < kFarLeft) {
        return x;
    }
    QRect drawn;
    painter.drawText(QRect(QPoint(x, area.top()), QPoint(area.right(), area.bottom())),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text, &drawn);
    return text.isEmpty() ? x : std::min(drawn.right() + 1, area.right() + 1);
}

QColor SignColor(ShowBoxContent::Sign sign) {
    switch (sign) {
        case ShowBoxContent::Sign::Known:
            return QColor(0x2E, 0xA0, 0x43);  // green
        case ShowBoxContent::Sign::New:
            return QColor(0xE8, 0x7B, 0x10);  // orange
        case ShowBoxContent::Sign::None:
            break;
    }
    return QColor(0x70, 0x70, 0x70);
}

}  // namespace

ShownTranscription TranscriptionShown(const ShowBoxContent& content, const ShowBoxStyle& style) {
    ShownTranscription shown;
    if (!content.phonetic.empty()) {
        shown.text = QString::fromStdString(PhoneticForReading(content.phonetic));
        shown.text.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    } else if (style.lookedUpTranscriptions && !content.transcription.empty()) {
        shown.text = QString::fromStdString(content.transcription);
        shown.guessed = content.transcriptionGuessed;
    }
    return shown;
}

QColor GuessColor(const ShowBoxStyle& style) {
    // Halfway to the background: still read at a glance, plainly weaker than the word.
    const QColor text = ColorFromRef(style.textColor);
    const QColor background = ColorFromRef(style.backgroundColor);
    return QColor((text.red() + background.red()) / 2, (text.green() + background.green()) / 2,
                  (text.blue() + background.blue()) / 2);
}

int AverageCharWidth(const QFont& font, QPaintDevice* device) {
    return std::max(1, QFontMetrics(font, device).horizontalAdvance(QLatin1Char('x')));
}

int ExampleLineHeight(const QFont& font, QPaintDevice* device) {
    return QFontMetrics(font, device).height() + 4;
}

QString ElideAroundWord(const QFontMetrics& metrics, const QString& text, int width,
                        qsizetype wordBegin, qsizetype wordEnd) {
    if (metrics.horizontalAdvance(text) <= width) {
        return text;
    }
    const QString ellipsis(QChar(0x2026));
    const bool known = wordBegin >= 0 && wordBegin < wordEnd && wordEnd <= text.size();
    if (!known || metrics.horizontalAdvance(text.left(wordEnd) + ellipsis) <= width) {
        return metrics.elidedText(text, Qt::ElideRight, width);
    }
    const auto piece = [&](qsizetype from, qsizetype to) {
        return (from > 0 ? ellipsis : QString()) + text.mid(from, to - from) +
               (to < text.size() ? ellipsis : QString());
    };
    qsizetype from = wordBegin;
    qsizetype to = wordEnd;
    if (metrics.horizontalAdvance(piece(from, to)) > width) {
        return metrics.elidedText(text.mid(from), Qt::ElideRight, width);  // not even the word
    }
    // Grow a character at a time, after the word first (what follows it reads on), then before.
    bool grew = true;
    while (grew) {
        grew = false;
        if (to < text.size() && metrics.horizontalAdvance(piece(from, to + 1)) <= width) {
            ++to;
            grew = true;
        }
        if (from > 0 && metrics.horizontalAdvance(piece(from - 1, to)) <= width) {
            --from;
            grew = true;
        }
    }
    return piece(from, to);
}

QString ExampleLineText(const QFontMetrics& metrics, const QString& english, const QString& chinese,
                        int width, qsizetype wordBegin, qsizetype wordEnd) {
    const QString gap = QStringLiteral("  ");
    if (chinese.isEmpty()) {
        return ElideAroundWord(metrics, english, width, wordBegin, wordEnd);
    }
    if (english.isEmpty()) {
        return metrics.elidedText(chinese, Qt::ElideRight, width);
    }
    if (metrics.horizontalAdvance(english + gap + chinese) <= width) {
        return english + gap + chinese;
    }
    const int room = std::max(0, width - metrics.horizontalAdvance(gap));
    const int englishWants = metrics.horizontalAdvance(english);
    const int chineseWants = metrics.horizontalAdvance(chinese);
    int englishRoom = room - room / 2;
    if (englishWants <= room / 2) {
        englishRoom = englishWants;
    } else if (chineseWants <= room / 2) {
        englishRoom = room - chineseWants;
    }
    const int chineseRoom = room - englishRoom;
    return ElideAroundWord(metrics, english, englishRoom, wordBegin, wordEnd) + gap +
           metrics.elidedText(chinese, Qt::ElideRight, chineseRoom);
}

int NoteStripHeight(const QFont& font, QPaintDevice* device) {
    return QFontMetrics(font, device).height() + 4;
}

bool PaintShowBox(QPainter& painter, QSize size, const ShowBoxContent& content,
                  const ShowBoxStyle& style) {
    const int width = size.width();
    const int height = size.height();
    // At least a one-pixel band is drawn. A band wider than half the box leaves no inside.
    const std::int64_t border = std::max<std::int64_t>(1, style.borderWidth);
    painter.save();
    painter.fillRect(QRect(0, 0, width, height), ColorFromRef(style.borderColor));
    if (2 * border >= width || 2 * border >= height) {
        painter.restore();
        return true;  // all border: no room for the background, nor for any text
    }
    const int band = static_cast<int>(border);
    const QRect inside(band, band, width - 2 * band, height - 2 * band);
    painter.fillRect(inside, ColorFromRef(style.backgroundColor));
    // The strip a note has below the item, when the item's line leaves it no room: the item is
    // laid out above it as in a box without it.
    const int strip = content.note.empty() ? 0 : std::clamp(content.noteStrip, 0, inside.height());
    const QRect itemsInside = inside.adjusted(0, 0, 0, -strip);
    const QFont boxFont = FontFromLogFont(style.font);
    int textEnd = inside.left();
    QRect noteLine = itemsInside;  // the item's own line, not an example's below it
    // The note over all else, at the end; true when it found its room.
    const auto paintNote = [&]() -> bool {
        if (content.note.empty()) {
            return true;
        }
        const QString note = FromGbk(content.note);
        const QFontMetrics metrics(boxFont, painter.device());
        constexpr int kPadding = 12;
        QRect badge;
        QString shown = note;
        if (strip > 0) {
            badge = QRect(inside.left(), inside.bottom() + 1 - strip, inside.width(), strip);
        } else {
            // The whole note, else what is said before its colon ("已标记 认识"): the word it
            // names is the one on the box.
            const qsizetype colon = note.indexOf(QLatin1Char(':'));
            const QString brief = colon > 0 ? note.left(colon) : QString();
            std::vector<int> widths{metrics.horizontalAdvance(note) + kPadding};
            if (!brief.isEmpty()) {
                widths.push_back(metrics.horizontalAdvance(brief) + kPadding);
            }
            const int signLeft = inside.right() + 1 - SignSide(noteLine.height());
            const auto place = PlaceNote(textEnd, signLeft, 4, widths);
            if (!place) {
                return false;
            }
            shown = place->form == 0 ? note : brief;
            badge = QRect(place->left, noteLine.top(), place->width, noteLine.height());
        }
        painter.save();
        painter.setClipRect(inside);
        painter.fillRect(badge, SignColor(content.noteSign));
        painter.setPen(Qt::white);
        painter.setFont(boxFont);
        // On the line the badge was sized to the text; a strip is as wide as the box, which a
        // long word can pass.
        painter.drawText(badge.adjusted(kPadding / 2, 0, -kPadding / 2, 0),
                         (strip > 0 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter |
                             Qt::TextSingleLine,
                         strip > 0 ? metrics.elidedText(shown, Qt::ElideRight,
                                                        badge.width() - kPadding)
                                   : shown);
        painter.restore();
        return true;
    };

    // Text stays inside the border, whatever width was asked for; no room, no text.
    const TextArea area = ShowBoxTextArea(width, height - strip, style.borderWidth);
    QRect textRect =
        QRect(QPoint(area.left, area.top), QPoint(area.right - 1, area.bottom - 1)) & itemsInside;
    if (textRect.isEmpty() || area.right <= area.left || area.bottom <= area.top) {
        painter.restore();
        return paintNote();
    }
    painter.setClipRect(textRect);
    painter.setPen(ColorFromRef(style.textColor));
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setFont(boxFont);

    if (!content.wordMode) {
        textEnd = DrawPiece(painter, textRect, area.left, FromGbk(content.message));
        painter.restore();
        return paintNote();
    }
    // The transcription is IPA, drawn in a face that has its letters: the item's own (the old
    // notation's font letters shown as the IPA they stand for) or, where it has none, a
    // looked-up one. Made afresh for every paint so that it always follows the box font.
    QFont phoneticFont = boxFont;
    phoneticFont.setFamilies({QString::fromLatin1(kIpaFace)});
    const ShownTranscription shown = TranscriptionShown(content, style);
    const QString& phonetic = shown.text;
    const bool guessed = shown.guessed;
    // IPA letters and stress marks are narrower than the face's "x": counted as the letters
    // they are, the closing bracket would stand spaces away. Counted by the room they take.
    std::size_t phoneticLength = 0;
    if (!phonetic.isEmpty()) {
        const int ipaAverage = AverageCharWidth(phoneticFont, painter.device());
        const int ipaWidth = QFontMetrics(phoneticFont, painter.device()).horizontalAdvance(phonetic);
        phoneticLength = std::max<std::size_t>(
            1, ipaAverage > 0 ? static_cast<std::size_t>((ipaWidth + ipaAverage - 1) / ipaAverage)
                              : static_cast<std::size_t>(phonetic.size()));
    }

    // The word's line keeps the place it has without an example; the example goes below it,
    // cut short with an ellipsis where it would leave the box.
    QRect wordLine = itemsInside;  // where a mark's note and sign go
    if (content.HasExample()) {
        const ShowBoxLines lines =
            SplitForExample(area, ExampleLineHeight(boxFont, painter.device()));
        wordLine.setBottom(
            std::max(inside.top(), std::min(itemsInside.bottom(), lines.word.bottom - 1)));
        noteLine = wordLine;
        const QRect exampleRect =
            QRect(QPoint(area.left, lines.example.top), QPoint(area.right - 1, area.bottom - 1)) &
            textRect;
        textRect = QRect(QPoint(area.left, area.top), QPoint(area.right - 1, lines.word.bottom - 1)) &
                   textRect;
        if (!exampleRect.isEmpty()) {
            // Where the word stands in the sentence, in the characters drawn.
            qsizetype wordBegin = -1;
            qsizetype wordEnd = -1;
            const std::vector<TextSpan> spans = FindItemInSentence(
                content.exampleEnglish, content.word,
                WordForms(ItemTokens(content.word).size() == 1 ? ItemTokens(content.word).front()
                                                               : std::string()),
                TextEncoding::Gbk);
            if (!spans.empty()) {
                const std::string_view english = content.exampleEnglish;
                wordBegin = FromGbk(std::string(english.substr(0, spans.front().begin))).size();
                wordEnd = FromGbk(std::string(english.substr(0, spans.front().end))).size();
            }
            const QString shown =
                ExampleLineText(painter.fontMetrics(), FromGbk(content.exampleEnglish),
                                FromGbk(content.exampleChinese), exampleRect.width(), wordBegin,
                                wordEnd);
            DrawPiece(painter, exampleRect, exampleRect.left(), shown);
        }
    }
    const int boxAverage = AverageCharWidth(boxFont, painter.device());
    const int phoneticAverage = AverageCharWidth(phoneticFont, painter.device());
    const WordLayout layout =
        LayOutWord(area.left, boxAverage, phoneticAverage, content.word.size(), phoneticLength,
                   content.meaning.size());
    const auto drawn = [&textEnd](int end) { textEnd = std::max(textEnd, end); };
    if (layout.word) {
        drawn(DrawPiece(painter, textRect, *layout.word, FromGbk(content.word)));
    }
    if (layout.phonetic) {
        drawn(DrawPiece(painter, textRect, *layout.openBracket, QStringLiteral("[")));
        painter.setFont(phoneticFont);
        if (guessed) {
            painter.setPen(GuessColor(style));
        }
        drawn(DrawPiece(painter, textRect, *layout.phonetic, phonetic));
        painter.setPen(ColorFromRef(style.textColor));
        painter.setFont(boxFont);
        drawn(DrawPiece(painter, textRect, *layout.closeBracket, QStringLiteral("]")));
    }
    if (layout.meaning) {
        drawn(DrawPiece(painter, textRect, *layout.meaning, FromGbk(content.meaning)));
    }
    painter.restore();
    const bool noteShown = paintNote();
    if (content.sign != ShowBoxContent::Sign::None) {
        // A triangle in the inside's top right corner: green for known, orange for new.
        const int side = SignSide(wordLine.height());
        const QPoint corner = inside.topRight();
        const QPolygon triangle({corner + QPoint(1, 0), corner + QPoint(1 - side, 0),
                                 corner + QPoint(1, side)});
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(SignColor(content.sign));
        painter.drawPolygon(triangle);
        painter.restore();
    }
    return noteShown;
}

int SignSide(int insideHeight) {
    // Two thirds of the inside's height, 14 pixels at the default font; never past the inside.
    return std::clamp(insideHeight * 2 / 3, std::min(insideHeight, 6), 32);
}

}  // namespace verbamatic
