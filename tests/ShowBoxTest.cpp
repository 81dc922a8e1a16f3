#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <functional>
#include <set>
#include <span>

#include "FontConversion.h"
#include "GbkCodec.h"
#include "ShowBoxLayout.h"
#include "ShowBoxPainter.h"
#include "WordParser.h"
#include "WordShowBox.h"

namespace verbamatic {
namespace {

TEST(ShowBoxLayout, PiecesFollowAverageWidthsAndByteLengths) {
    struct Case {
        const char* name;
        int left, a1, a2;
        std::size_t word, phonetic, meaning;
        WordLayout expected;
    };
    const std::vector<Case> cases = {
        {"all three", 12, 8, 8, 3, 5, 4, {12, 52, 60, 108, 132}},
        {"no transcription", 12, 8, 8, 3, 0, 4, {12, {}, {}, {}, 52}},
        {"transcription only", 12, 8, 8, 0, 5, 0, {{}, 28, 36, 84, {}}},
        {"no meaning", 12, 8, 8, 3, 5, 0, {12, 52, 60, 108, {}}},
        {"nothing", 12, 8, 8, 0, 0, 0, {}},
        {"different widths", 10, 7, 9, 4, 2, 6, {10, 52, 59, 86, 101}},
        {"absurd lengths stay right of the word",
         12,
         8,
         8,
         300'000'000,
         300'000'000,
         4,
         {12, INT_MAX, INT_MAX, INT_MAX, INT_MAX}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LayOutWord(c.left, c.a1, c.a2, c.word, c.phonetic, c.meaning), c.expected)
            << c.name;
    }
    EXPECT_EQ(ShowBoxTextArea(434, 26, 2), (TextArea{12, 2, 432, 24}));
    EXPECT_EQ(ShowBoxTextArea(434, 26, 0), (TextArea{10, 0, 434, 26}));
}

ShowBoxStyle TestStyle(int border) {
    ShowBoxStyle style;
    style.backgroundColor = 0x00FF00;  // green
    style.textColor = 0x000000;        // black
    style.borderColor = 0x0000FF;      // red
    style.borderWidth = border;
    style.font = LogFontA::Default();
    style.font.height = -16;
    std::memcpy(style.font.faceName.data(), "DejaVu Sans", 12);
    return style;
}

QImage Render(const ShowBoxContent& content, const ShowBoxStyle& style, QSize size = {434, 26}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintShowBox(painter, size, content, style);
    return image;
}

// The columns that hold a pixel other than the frame and fill colours.
std::set<int> InkColumns(const QImage& image, const ShowBoxStyle& style) {
    std::set<int> columns;
    const QRgb fill = ColorFromRef(style.backgroundColor).rgb();
    const QRgb frame = ColorFromRef(style.borderColor).rgb();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (pixel != fill && pixel != frame) {
                columns.insert(x);
            }
        }
    }
    return columns;
}

// A taller font grows the box to fit its line; a height the user chose never shrinks.
TEST(ShowBoxLayout, HeightGrowsToFitTheFontOnly) {
    struct Case {
        int height, textHeight, border, fitted;
    };
    const std::vector<Case> cases = {
        {26, 17, 2, 26},          // the default font fits
        {26, 40, 2, 46},          // a tall font: text, both borders and a pixel each side
        {80, 40, 2, 80},          // a box made taller by the user stays so
        {26, 17, 0, 26},          // no border still draws one pixel
        {26, 40, INT32_MAX, 142}, // an absurd border grows the box no further than 50 pixels
        {26, 40, INT32_MIN, 44},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShowBoxHeightToFit(c.height, c.textHeight, c.border), c.fitted)
            << c.height << " " << c.textHeight << " " << c.border;
    }
}

// The first place is clear of a main window in the middle of the screen.
TEST(ShowBoxLayout, FirstPlaceLeavesTheMiddleOfTheScreenFree) {
    for (const ScreenArea screen : {ScreenArea{0, 0, 1024, 768}, ScreenArea{0, 24, 1366, 744},
                                    ScreenArea{1920, 0, 1920, 1080}}) {
        const ScreenArea box = ShowBoxFirstPlace(screen, 434, 26);
        const QRect boxRect(box.left, box.top, box.width, box.height);
        QRect mainWindow(0, 0, 393, 384);
        mainWindow.moveCenter(QRect(screen.left, screen.top, screen.width, screen.height).center());
        EXPECT_FALSE(boxRect.intersects(mainWindow)) << screen.width << "x" << screen.height;
        EXPECT_EQ(boxRect.center().x(), mainWindow.center().x());
        EXPECT_GE(box.top, screen.top);
    }
}

TEST(ShowBoxPaint, FrameAndFill) {
    for (int border : {0, 1, 3}) {
        const ShowBoxStyle style = TestStyle(border);
        const QImage image = Render({true, "", "", "", ""}, style);
        const int band = std::max(border, 1);
        const QRgb red = qRgb(255, 0, 0);
        const QRgb green = qRgb(0, 255, 0);
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{
                 {0, 0}, {band - 1, 13}, {433, 25}, {433 - (band - 1), 13}, {200, band - 1}}) {
            EXPECT_EQ(image.pixel(x, y), red) << border << " at " << x << "," << y;
        }
        for (const auto& [x, y] :
             std::vector<std::pair<int, int>>{{band, 13}, {433 - band, 13}, {200, band}}) {
            EXPECT_EQ(image.pixel(x, y), green) << border << " at " << x << "," << y;
        }
        EXPECT_TRUE(InkColumns(image, style).empty()) << "word mode with nothing to show";
    }
}

TEST(ShowBoxPaint, TextStaysInsideTheTextArea) {
    const ShowBoxStyle style = TestStyle(2);
    const std::string longText(200, 'W');
    for (const ShowBoxContent& content :
         {ShowBoxContent{false, "Hello", "", "", ""}, ShowBoxContent{false, longText, "", "", ""},
          ShowBoxContent{true, "", "cat", "kBt", longText}}) {
        const auto columns = InkColumns(Render(content, style), style);
        ASSERT_FALSE(columns.empty());
        EXPECT_GE(*columns.begin(), 12);
        EXPECT_LT(*columns.rbegin(), 432);
    }
    // A long line reaches the right edge of the text area: it is cut there, not wrapped.
    EXPECT_GE(*InkColumns(Render({false, longText, "", "", ""}, style), style).rbegin(), 420);
}

// Borders of any width: the text never covers the border nor leaves the box; where no room is
// left, there is no text at all.
TEST(ShowBoxPaint, AbsurdBordersDrawNoTextOverTheBorder) {
    const std::string longText(200, 'W');
    struct Case {
        int border;
        int firstInk;  // lowest column text may use
        int lastInk;   // highest
    };
    for (const Case& c : {Case{-3, 7, 432}, Case{-2147483647 - 1, -1, -1}, Case{12, 22, 421},
                          Case{13, -1, -1}, Case{1000, -1, -1}, Case{2147483647, -1, -1}}) {
        const ShowBoxStyle style = TestStyle(c.border);
        const auto columns = InkColumns(Render({false, longText, "", "", ""}, style), style);
        if (c.firstInk < 0) {
            EXPECT_TRUE(columns.empty()) << c.border;
            continue;
        }
        ASSERT_FALSE(columns.empty()) << c.border;
        EXPECT_GE(*columns.begin(), c.firstInk) << c.border;
        EXPECT_LE(*columns.rbegin(), c.lastInk) << c.border;
    }
}

TEST(ShowBoxPaint, WordModePiecesStartWhereTheLayoutSays) {
    const ShowBoxStyle style = TestStyle(2);
    QImage probe(1, 1, QImage::Format_RGB32);
    const int average = AverageCharWidth(FontFromLogFont(style.font), &probe);
    // Only a meaning: it starts two average widths after the (empty) word.
    const auto meaningOnly = InkColumns(Render({true, "", "", "", "MMM"}, style), style);
    ASSERT_FALSE(meaningOnly.empty());
    EXPECT_NEAR(*meaningOnly.begin(), 12 + 2 * average, 2);
    // Chinese meanings are drawn from GBK.
    const auto chinese =
        InkColumns(Render({false, Utf8ToGbk("播放已停止.").value(), "", "", ""}, style), style);
    EXPECT_GT(chinese.size(), 20u);
}

TEST(ShowBoxLayout, AnExampleTakesABandBelowTheWordsLine) {
    const TextArea area{12, 2, 432, 44};
    EXPECT_EQ(SplitForExample(area, 20),
              (ShowBoxLines{{12, 2, 432, 24}, {12, 24, 432, 44}}));
    // A box made too small for both lines gives the example what there is.
    EXPECT_EQ(SplitForExample(area, 100), (ShowBoxLines{{12, 2, 432, 2}, {12, 2, 432, 44}}));
    EXPECT_EQ(SplitForExample(area, -5), (ShowBoxLines{area, {12, 44, 432, 44}}));
}

// With an example the word's line looks exactly as in a box without one; the example goes below
// it, inside the text area however long it is, and control characters in any text are left out.
TEST(ShowBoxPaint, TheExampleLineLeavesTheWordsLineAsItWas) {
    const ShowBoxStyle style = TestStyle(2);
    QImage probe(1, 1, QImage::Format_RGB32);
    const int band = ExampleLineHeight(FontFromLogFont(style.font), &probe);
    const QSize grown(434, 26 + band);
    ShowBoxContent content{true, "", "cat", "kBt", "n. cat"};
    const QImage plain = Render(content, style);
    content.exampleEnglish = "The cat sat on the mat and " + std::string(300, 'W') + ".";
    content.exampleChinese = Utf8ToGbk("猫坐在垫子上。").value();
    const QImage withExample = Render(content, style, grown);
    // The word's line: the same pixels inside the border (the bottom border moved down).
    EXPECT_EQ(withExample.copy(2, 2, 430, 22), plain.copy(2, 2, 430, 22));
    // The example's ink is in the band below, inside the text area.
    const QImage bandImage = withExample.copy(0, 26, 434, band - 2);
    const auto columns = InkColumns(bandImage, style);
    ASSERT_FALSE(columns.empty());
    EXPECT_GE(*columns.begin(), 12);
    EXPECT_LT(*columns.rbegin(), 432);

    ShowBoxContent clean{true, "", "cat", "", "n. cat"};
    ShowBoxContent dirty{true, "", "cat", "", "n.\x1b cat\r\n"};
    EXPECT_EQ(Render(dirty, style), Render(clean, style));
    clean.exampleEnglish = "A cat.";
    dirty.exampleEnglish = "A\x07 cat.\t\n";
    EXPECT_EQ(Render(dirty, style, grown), Render(clean, style, grown));
}

// A long sentence and its translation each get a share of the example's line, so the translation
// is never cut down to a character; what fits is left whole.
TEST(ShowBoxPaint, ALongExampleLeavesRoomForItsTranslation) {
    QImage probe(1, 1, QImage::Format_RGB32);
    const QFontMetrics metrics(FontFromLogFont(TestStyle(2).font), &probe);
    const QString ellipsis(QChar(0x2026));
    const QString longEnglish =
        QStringLiteral("If you do not have this program, you can download it now from our site.");
    const QString longChinese = QString::fromUtf8("如果你没有这个程序，你现在就可以从我们的网站下载它。");
    const QString shortChinese = QString::fromUtf8("猫。");
    struct Case {
        QString english, chinese;
        bool englishCut, chineseCut;
    };
    for (const Case& c : {Case{QStringLiteral("A cat."), shortChinese, false, false},
                          Case{longEnglish, shortChinese, true, false},
                          Case{QStringLiteral("Go."), longChinese, false, true},
                          Case{longEnglish, longChinese, true, true}}) {
        const int width = 300;
        const QString line = ExampleLineText(metrics, c.english, c.chinese, width);
        SCOPED_TRACE(line.toStdString());
        EXPECT_LE(metrics.horizontalAdvance(line), width);
        const qsizetype gap = line.indexOf(QStringLiteral("  "));
        ASSERT_GT(gap, 0);
        const QString english = line.left(gap);
        const QString chinese = line.mid(gap + 2);
        EXPECT_EQ(english.endsWith(ellipsis), c.englishCut);
        EXPECT_EQ(chinese.endsWith(ellipsis), c.chineseCut);
        if (!c.chineseCut) {
            EXPECT_EQ(chinese, c.chinese);
        } else {
            EXPECT_GE(chinese.size(), 5) << "more than a character of the translation";
        }
    }
}

// A sentence cut short keeps the word being learnt whole and in sight: cut around it, with an
// ellipsis where text was left out, whatever the room and wherever the word stands.
TEST(ShowBoxPaint, ALongExampleIsCutAroundTheWord) {
    QImage probe(1, 1, QImage::Format_RGB32);
    const QFontMetrics metrics(FontFromLogFont(TestStyle(2).font), &probe);
    const QString ellipsis(QChar(0x2026));
    const QString sentence = QStringLiteral(
        "This question is far too difficult for primary school pupils to solve on their own.");
    const auto at = [&](const QString& word) { return sentence.indexOf(word); };
    struct Case {
        QString word;
        int width;
        bool cutBefore;  // an ellipsis stands before the word
        bool cutAfter;   // ... and after it
    };
    const int whole = metrics.horizontalAdvance(sentence);
    for (const Case& c : {Case{QStringLiteral("question"), whole, false, false},  // fits whole
                          Case{QStringLiteral("question"), 200, false, true},  // early word: the end goes
                          Case{QStringLiteral("primary"), 200, true, true},
                          Case{QStringLiteral("own"), 200, true, false},       // last word: the start goes
                          Case{QStringLiteral("primary"), 120, true, true},
                          Case{QStringLiteral("solve"), 100, true, true}}) {
        const qsizetype begin = at(c.word);
        const QString shown = ElideAroundWord(metrics, sentence, c.width, begin, begin + c.word.size());
        SCOPED_TRACE((c.word + QStringLiteral(" in ") + QString::number(c.width) +
                      QStringLiteral(": ") + shown)
                         .toStdString());
        EXPECT_LE(metrics.horizontalAdvance(shown), c.width);
        EXPECT_TRUE(shown.contains(c.word));
        EXPECT_EQ(shown.startsWith(ellipsis), c.cutBefore);
        EXPECT_EQ(shown.endsWith(ellipsis), c.cutAfter);
    }
    // With its translation the English keeps its share, cut around the word all the same; no
    // word known, the end is cut as before.
    const qsizetype begin = at(QStringLiteral("primary"));
    const QString line = ExampleLineText(metrics, sentence, QString::fromUtf8("这个问题让小学生解决太难了。"),
                                         300, begin, begin + 7);
    EXPECT_TRUE(line.contains(QStringLiteral("primary"))) << line.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(line), 300);
    EXPECT_FALSE(ElideAroundWord(metrics, sentence, 200, -1, -1).contains(QStringLiteral("primary")));
}

// The box finds the word in its example itself, in any of its forms, and draws it.
TEST(ShowBoxPaint, TheBoxShowsTheWordOfALongExample) {
    const ShowBoxStyle style = TestStyle(2);
    const QSize grown(260, 70);
    ShowBoxContent cut{true, "", "solve", "", ""};
    cut.exampleEnglish = "This question is far too difficult for primary school pupils to solve.";
    // Cut around "solve" the line shows the sentence's end; cut around "question", its start.
    ShowBoxContent start = cut;
    start.word = "question";
    EXPECT_NE(Render(cut, style, grown), Render(start, style, grown));
}

// A looked-up transcription is laid out by the room its letters take: the closing bracket follows
// the last IPA letter, not spaces away (IPA letters are narrower than the face's average).
TEST(ShowBoxPaint, TheBracketsHoldALookedUpTranscriptionTight) {
    const ShowBoxStyle style = TestStyle(2);
    QImage probe(1, 1, QImage::Format_RGB32);
    const int space = AverageCharWidth(FontFromLogFont(style.font), &probe);
    ShowBoxContent content{true, "", "intention", "", ""};
    content.transcription = "ɪnˈtɛntʃən";
    const std::set<int> ink = InkColumns(Render(content, style), style);
    ASSERT_FALSE(ink.empty());
    // The widest gap between inked columns lies between the word and "[" (a space and a bit);
    // inside the brackets no gap is as wide as two spaces.
    std::vector<int> gaps;
    for (auto it = std::next(ink.begin()); it != ink.end(); ++it) {
        gaps.push_back(*it - *std::prev(it) - 1);
    }
    // The last gap is the one before "]" (whose own columns touch).
    const auto beforeBracket =
        std::find_if(gaps.rbegin(), gaps.rend(), [](int gap) { return gap > 0; });
    ASSERT_NE(beforeBracket, gaps.rend());
    EXPECT_LT(*beforeBracket, 2 * space) << "a gap before \"]\"";
}

// The box grows by the example's line while it shows one and gives that back at the next word
// or message; its width stays. An example without a word to go with is not shown.
TEST(ShowBoxWindow, GrowsForAnExampleAndShrinksAfter) {
    CWordShowBox box;
    box.SetStyle(TestStyle(1));
    box.show();
    const QSize before = box.size();
    box.ShowExample("A cat.", "x");
    EXPECT_EQ(box.size(), before) << "message mode: no example";
    box.ShowWord("cat", "", "n. cat");
    box.ShowExample("A cat.", "x");
    EXPECT_EQ(box.width(), before.width());
    EXPECT_GT(box.height(), before.height());
    const int grown = box.height();
    box.ShowExample("The cat sat.", "y");
    EXPECT_EQ(box.height(), grown) << "one line, however many examples";
    EXPECT_EQ(box.Content().exampleEnglish, "The cat sat.");
    box.ShowWord("dog", "", "n. dog");
    EXPECT_EQ(box.size(), before);
    EXPECT_TRUE(box.Content().exampleEnglish.empty());
    box.ShowExample("A dog.", "z");
    box.ShowMessage("stopped");
    EXPECT_EQ(box.size(), before);
}

// A mark is seen at a glance: the corner sign at the box's first size is a triangle some 14
// pixels a side, and a note of the mark covers the line's right end in the sign's colour.
TEST(ShowBoxPaint, MarksAreLargeEnoughToSee) {
    const ShowBoxStyle style = TestStyle(2);
    const auto count = [](const QImage& image, QRgb colour) {
        int pixels = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                pixels += image.pixel(x, y) == colour ? 1 : 0;
            }
        }
        return pixels;
    };
    const QRgb green = qRgb(0x2E, 0xA0, 0x43);
    ShowBoxContent known{true, "", "cat", "", "x"};
    known.sign = ShowBoxContent::Sign::Known;
    EXPECT_GE(count(Render(known, style), green), 80) << "a 7-pixel corner is missed";
    EXPECT_EQ(SignSide(22), 14);
    EXPECT_EQ(SignSide(4), 4) << "never past a small box's inside";

    ShowBoxContent noted{true, "", "cat", "", "x"};
    noted.note = "known: cat";
    noted.noteSign = ShowBoxContent::Sign::Known;
    const QImage withNote = Render(noted, style);
    EXPECT_GE(count(withNote, green), 22 * 50);
    EXPECT_EQ(withNote.pixel(410, 13), green) << "at the right end";
    EXPECT_NE(withNote.pixel(430, 3), green) << "clear of the corner sign's place";
    EXPECT_NE(withNote.pixel(20, 13), green) << "the word is still seen";
}

// A note goes at the right end of the room between the item's text and the corner sign, the
// whole note or else its shorter form; none when neither fits.
TEST(ShowBoxLayout, ANoteTakesOnlyTheRoomTheItemLeaves) {
    struct Case {
        const char* what;
        int textEnd, signLeft;
        std::vector<int> widths;
        std::optional<NotePlace> place;
    };
    const std::vector<Case> cases = {
        {"room for all", 100, 418, {150, 80}, NotePlace{0, 268, 150}},
        {"exactly", 264, 418, {150, 80}, NotePlace{0, 268, 150}},
        {"the short form", 265, 418, {150, 80}, NotePlace{1, 338, 80}},
        {"none", 340, 418, {150, 80}, std::nullopt},
        {"text past the sign", 430, 418, {150, 80}, std::nullopt},
        {"no forms", 0, 418, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlaceNote(c.textEnd, c.signLeft, 4, c.widths), c.place) << c.what;
    }
}

// The mark's note hides no text of the item: what it paints over was background. On a line the
// item fills, it is not painted there; a strip below the item (the box grown by it) takes it.
TEST(ShowBoxPaint, TheNoteCoversNoTextOfTheItem) {
    const ShowBoxStyle style = TestStyle(1);
    const QRgb fill = ColorFromRef(style.backgroundColor).rgb();
    const QRgb green = qRgb(0x2E, 0xA0, 0x43);
    const std::string longMeaning = *Utf8ToGbk(
        "n. 意图，目的，打算，意向；故意，蓄意；概念，意义；愈合，治愈；用意，企图，计划");
    struct Case {
        const char* what;
        std::string meaning;
        bool onTheLine;
    };
    const std::vector<Case> cases = {
        {"a short meaning", *Utf8ToGbk("n. 猫"), true},
        {"a meaning to the end of the line", longMeaning, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShowBoxContent item{true, "", "intention", "", c.meaning};
        item.sign = ShowBoxContent::Sign::Known;
        const QImage plain = Render(item, style);
        ShowBoxContent noted = item;
        noted.note = *Utf8ToGbk("已标记 认识: intention");
        noted.noteSign = ShowBoxContent::Sign::Known;
        QImage withNote(plain.size(), QImage::Format_RGB32);
        withNote.fill(Qt::white);
        QPainter painter(&withNote);
        EXPECT_EQ(PaintShowBox(painter, withNote.size(), noted, style), c.onTheLine);
        painter.end();
        int covered = 0;
        for (int y = 0; y < plain.height(); ++y) {
            for (int x = 0; x < plain.width(); ++x) {
                if (withNote.pixel(x, y) != plain.pixel(x, y)) {
                    ++covered;
                    ASSERT_EQ(plain.pixel(x, y), fill) << "item text under the note at " << x
                                                       << "," << y;
                }
            }
        }
        EXPECT_EQ(covered > 0, c.onTheLine);
        EXPECT_EQ(plain.pixel(431, 2), green) << "the corner sign stays";
        EXPECT_EQ(withNote.pixel(431, 2), green);

        // Grown by a strip for the note: the item's line is drawn as before, the note below it.
        const int strip = 21;
        noted.noteStrip = strip;
        const QImage grown = Render(noted, style, {434, 26 + strip});
        for (int y = 0; y < 25; ++y) {
            for (int x = 0; x < 434; ++x) {
                ASSERT_EQ(grown.pixel(x, y), plain.pixel(x, y)) << x << "," << y;
            }
        }
        EXPECT_EQ(grown.pixel(5, 26 + strip / 2), green) << "the strip in the sign's colour";
    }
}

// A note the item's line has no room for grows the box by a strip until it goes; one that fits
// on the line leaves the box as it is.
TEST(ShowBoxWindow, ANoteOnAFullLineGrowsTheBoxForItsMoment) {
    CWordShowBox box;
    box.SetStyle(TestStyle(1));
    box.show();
    const QSize before = box.size();
    box.ShowWord("cat", "", "n. cat");
    box.ShowNote(*Utf8ToGbk("已标记 认识: cat"), ShowBoxContent::Sign::Known,
                 std::chrono::milliseconds(100));
    EXPECT_EQ(box.size(), before);
    EXPECT_EQ(box.Content().noteStrip, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.Content().note.empty(); }, 2000));

    box.ShowWord("intention", "", std::string(200, 'x'));
    box.ShowNote(*Utf8ToGbk("已标记 认识: intention"), ShowBoxContent::Sign::Known,
                 std::chrono::milliseconds(100));
    EXPECT_EQ(box.width(), before.width());
    EXPECT_GT(box.height(), before.height());
    EXPECT_EQ(box.height() - before.height(), box.Content().noteStrip);
    box.ShowWord("next", "", std::string(200, 'y'));
    EXPECT_GT(box.height(), before.height()) << "through the words shown meanwhile";
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.Content().note.empty(); }, 2000));
    EXPECT_EQ(box.size(), before);
    EXPECT_EQ(box.Content().noteStrip, 0);
}

// A note stays for its moment, through the words shown meanwhile, and then goes.
TEST(ShowBoxWindow, ANoteStaysForAMoment) {
    CWordShowBox box;
    box.ShowWord("cat", "", "x");
    box.ShowNote("marked", ShowBoxContent::Sign::New, std::chrono::milliseconds(100));
    box.ShowWord("dog", "", "y");
    EXPECT_EQ(box.Content().note, "marked");
    EXPECT_EQ(box.Content().noteSign, ShowBoxContent::Sign::New);
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.Content().note.empty(); }, 2000));
}

// A looked-up transcription (IPA) takes the place of the item's own, in brackets; the item's own
// wins, and with the setting off the box is drawn as if there were none.
TEST(ShowBoxPaint, ALookedUpTranscriptionStandsInForAMissingOne) {
    ShowBoxStyle style = TestStyle(2);
    ShowBoxContent withIpa{true, "", "abandon", "", "v."};
    withIpa.transcription = "əˈbændən";
    ShowBoxContent own = withIpa;
    own.phonetic = "2'b15nd2n";
    ShowBoxContent bare = withIpa;
    bare.transcription.clear();
    ShowBoxContent ownOnly = own;
    ownOnly.transcription.clear();

    const QImage drawn = Render(withIpa, style);
    EXPECT_NE(drawn, Render(bare, style));
    EXPECT_EQ(Render(own, style), Render(ownOnly, style));
    // The IPA letters come out as glyphs of the IPA face, not as boxes of a missing glyph.
    QImage probe(1, 1, QImage::Format_RGB32);
    QFont ipaFont = FontFromLogFont(style.font);
    ipaFont.setFamilies({QString::fromLatin1(kIpaFace)});
    EXPECT_TRUE(QFontMetrics(ipaFont, &probe).inFontUcs4(U'ɚ'));
    EXPECT_TRUE(QFontMetrics(ipaFont, &probe).inFontUcs4(U'ˈ'));

    style.lookedUpTranscriptions = false;
    EXPECT_EQ(Render(withIpa, style), Render(bare, style));
}

TEST(ShowBoxWindow, ShowsWhatItWasLastGivenAndIgnoresEnterEscapeAndTheDesktopsClose) {
    CWordShowBox box;
    EXPECT_EQ(box.size(), QSize(CWordShowBox::kInitialWidth, CWordShowBox::kInitialHeight));
    box.SetStyle(TestStyle(1));
    box.show();
    box.ShowWordWithTranscription("cat", "", "x", "kæt");
    EXPECT_EQ(box.Content().transcription, "kæt");
    box.ShowWord("cat", "kBt", "x");
    EXPECT_EQ(box.Content().transcription, "");  // a word shown plainly has no looked-up one
    box.ShowMessage("stopped");
    box.repaint();
    EXPECT_FALSE(box.Content().wordMode);
    EXPECT_EQ(box.Content().message, "stopped");
    EXPECT_EQ(box.Content().word, "cat");
    const QImage shown = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, Render({false, "stopped", "", "", ""}, TestStyle(1), box.size()));

    QTest::keyClick(&box, Qt::Key_Escape);
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_TRUE(box.isVisible());
    // The window manager's close (Alt+F4) is only passed on.
    QSignalSpy closeRequests(&box, &CWordShowBox::CloseRequested);
    EXPECT_FALSE(box.close());
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(closeRequests.count(), 1);

    const QPoint before = box.pos();
    box.SetTopMost(true);
    EXPECT_TRUE(box.isVisible());
    EXPECT_TRUE(box.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(box.pos(), before);
}

// Playback goes on under the box's menu: 查词 looks up the word the menu was opened on, not the one
// showing by the time it is chosen.
TEST(ShowBoxWindow, TheMenusLookUpIsForTheWordItWasOpenedOn) {
    CWordShowBox box;
    box.show();
    box.ShowWord("run", "", "v.");
    std::vector<std::string> lookedUp;
    QObject::connect(&box, &CWordShowBox::LookUpRequested,
                     [&](const ShowBoxContent& shown) { lookedUp.push_back(shown.word); });
    std::function<void()> chooseWhenOpen = [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            QTimer::singleShot(20, chooseWhenOpen);
            return;
        }
        box.ShowWord("walk", "", "v.");
        for (QAction* action : menu->actions()) {
            if (action->text() == QString::fromUtf8(kLookUpText)) {
                menu->setActiveAction(action);
            }
        }
        QTest::keyClick(menu, Qt::Key_Return);
    };
    QTimer::singleShot(20, chooseWhenOpen);
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5), box.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&box, &rightClick);
    EXPECT_EQ(lookedUp, std::vector<std::string>{"run"});
}

TEST(ShowBoxWindow, DraggingInsideMovesTheBox) {
    CWordShowBox box;
    box.show();
    const QPoint before = box.pos();
    QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(100, 13));
    QMouseEvent move(QEvent::MouseMove, QPointF(130, 23), box.mapToGlobal(QPointF(130, 23)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &move);
    QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(130, 23));
    EXPECT_EQ(box.pos(), before + QPoint(30, 10));
}

// Switching top-most makes a new native window; the box keeps its place and size through it.
TEST(ShowBoxWindow, ATallerFontGrowsTheBox) {
    CWordShowBox box;
    ShowBoxStyle style;
    style.font.height = -60;
    box.SetStyle(style);
    EXPECT_GE(box.height(), 64);
    EXPECT_EQ(box.width(), CWordShowBox::kInitialWidth);
    style.font.height = -12;
    box.SetStyle(style);
    EXPECT_GE(box.height(), 64) << "the box never shrinks by itself";
}

TEST(ShowBoxWindow, TopMostKeepsPlaceAndSize) {
    CWordShowBox box;
    box.setGeometry(123, 45, 300, 30);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    for (bool topMost : {true, false, true}) {
        box.SetTopMost(topMost);
        QApplication::processEvents();
        EXPECT_EQ(box.windowFlags().testFlag(Qt::WindowStaysOnTopHint), topMost);
        EXPECT_TRUE(box.isVisible());
        EXPECT_EQ(box.geometry(), QRect(123, 45, 300, 30)) << topMost;
    }
}

TEST(FontConversion, RecordAndToolkitFontAgree) {
    LogFontA record = LogFontA::Default();
    record.height = -20;
    record.weight = 700;
    record.italic = 1;
    const std::string face = Utf8ToGbk("宋体").value();
    std::memcpy(record.faceName.data(), face.data(), face.size());
    const QFont font = FontFromLogFont(record);
    EXPECT_EQ(font.pixelSize(), 20);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());
    EXPECT_EQ(font.family(), QString::fromUtf8("宋体"));
    const LogFontA back = LogFontFromFont(font, record);
    EXPECT_EQ(back, record);
    EXPECT_EQ(ColorRefFrom(ColorFromRef(0xAA0000)), 0xAA0000);
    // Heights as a settings file may hold them, the extremes included.
    const std::vector<std::pair<std::int32_t, int>> heights = {
        {-20, 20}, {20, 20}, {-1, 1}, {INT32_MIN, 4096}, {INT32_MAX, 4096}, {-5000, 4096}};
    for (const auto& [height, pixels] : heights) {
        record.height = height;
        EXPECT_EQ(FontFromLogFont(record).pixelSize(), pixels) << height;
    }
    EXPECT_EQ(ColorFromRef(0xAA0000), QColor(0, 0, 0xAA));
}

}  // namespace
}  // namespace verbamatic

namespace verbamatic {
namespace {

// A library's own [T], as the parser gives it, is shown as IPA: the old notation's digits (font
// letters after the parser) as the IPA they stand for, IPA from a UTF-8 word book as written.
TEST(ShowBoxPaint, ALibrarysOwnTranscriptionIsShownAsIpa) {
    struct Case {
        std::string line;  // a library line, GBK (GB18030 for IPA that GBK lacks)
        const char* shown;
    };
    const auto utf8Line = [](const char* text) { return *Utf8ToGb18030(text); };
    const std::vector<Case> cases = {
        {"[W]abandon[T]2'b1nd2n[M]v.", "əˈbɑndən"},
        {"[W]think[T]4i8k[M]v.", "θiŋk"},
        {"[W]this[T]5is[M]pron.", "ðis"},
        {"[W]shoe[T]6u:[M]n.", "ʃuː"},
        {"[W]measure[T]'me72[M]n.", "ˈmeʒə"},
        {"[W]cup[T]k3p[M]n.", "kʌp"},
        {"[W]hot[T]h0t[M]adj.", "hɔt"},
        {"[W]cat[T]k9t[M]n.", "kæt"},
        // IPA that GBK lacks, from a UTF-8 library: held as GB18030, whose four-byte characters
        // carry digits the old notation's conversion must not touch
        {utf8Line("[W]cat[T]kæt[M]n."), "kæt"},
        {utf8Line("[W]abandon[T]əˈbændən[M]v."), "əˈbændən"},
        {utf8Line("[W]thought[T]θɔːt[M]n."), "θɔːt"},
        {utf8Line("[W]sing[T]sɪŋ[M]v. 唱"), "sɪŋ"},
    };
    const ShowBoxStyle style = TestStyle(2);
    for (const Case& c : cases) {
        std::string line = c.line;
        const auto entry = CWordParser::ParseLine(std::span<char>(line.data(), line.size()));
        ASSERT_TRUE(entry.has_value()) << c.line;
        ShowBoxContent content{true, "", std::string(entry->word), std::string(entry->phonetic),
                               std::string(entry->meaning)};
        content.transcription = "ignored";  // the item's own wins
        EXPECT_EQ(TranscriptionShown(content, style).text, QString::fromUtf8(c.shown)) << c.line;
        EXPECT_FALSE(TranscriptionShown(content, style).guessed);
    }
    // Drawn as the looked-up IPA is, face and layout alike.
    ShowBoxContent own{true, "", "abandon", "E`bBndEn", "v."};
    ShowBoxContent lookedUp{true, "", "abandon", "", "v."};
    lookedUp.transcription = "əˈbɑndən";
    EXPECT_EQ(Render(own, style), Render(lookedUp, style));
}

// A guess is drawn in a lighter tone of the text colour; everything else stays where it was.
TEST(ShowBoxPaint, AGuessedTranscriptionIsDrawnLighter) {
    const ShowBoxStyle style = TestStyle(2);
    ShowBoxContent sure{true, "", "blockchain", "", "n."};
    sure.transcription = "ˈblɑkˌtʃen";
    ShowBoxContent guessed = sure;
    guessed.transcriptionGuessed = true;
    const QColor text = ColorFromRef(style.textColor);
    const QColor light = GuessColor(style);
    EXPECT_NE(light, text);
    const auto count = [](const QImage& image, QRgb colour) {
        int pixels = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                pixels += image.pixel(x, y) == colour ? 1 : 0;
            }
        }
        return pixels;
    };
    const QImage sureImage = Render(sure, style);
    const QImage guessedImage = Render(guessed, style);
    EXPECT_EQ(count(sureImage, light.rgb()), 0);
    EXPECT_GT(count(guessedImage, light.rgb()), 10);
    EXPECT_LT(count(guessedImage, text.rgb()), count(sureImage, text.rgb()))
        << "the word and the meaning keep the text colour, the transcription does not";
    EXPECT_EQ(InkColumns(sureImage, style), InkColumns(guessedImage, style));
    if (qEnvironmentVariableIsSet("VERBAMATIC_SCREENSHOTS")) {
        guessedImage.save(qEnvironmentVariable("VERBAMATIC_SCREENSHOTS") + "/guessed.png");
        sureImage.save(qEnvironmentVariable("VERBAMATIC_SCREENSHOTS") + "/sure.png");
        Render(ShowBoxContent{true, "", "abandon", "E`bBndEn", *Utf8ToGbk("v. 放弃")}, style)
            .save(qEnvironmentVariable("VERBAMATIC_SCREENSHOTS") + "/old-notation.png");
    }
}

}  // namespace
}  // namespace verbamatic
