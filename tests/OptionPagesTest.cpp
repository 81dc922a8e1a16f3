/*
 * Drives the two option pages, their colour combo and the font dialog through real Qt widgets,
 * with fakes in place of the speaker, the display and the modal choosers. A page reads the fake
 * control's COptions when it is built and later writes user changes back there, telling the
 * control as well. The tests therefore set options before building a page, then operate child
 * widgets found by object name. Afterwards they compare the options with the calls or counts that
 * the fake recorded.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QTest>

#include "ColorComboBox.h"
#include "FontChooser.h"
#include "FontConversion.h"
#include "GbkCodec.h"
#include "ReadDialog.h"
#include "ReadingChoices.h"
#include "TempDir.h"
#include "WordBarDialog.h"

namespace verbamatic {
namespace {

using test::TempDir;

// Looks a widget up by its object name, so renaming a widget in a page breaks these tests. EXPECT
// is used because gtest's ASSERT macros need a function returning void.
template <typename T>
T* Child(QWidget& parent, const char* name) {
    T* child = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// The speaker as the reading page sees it: voice k's speed runs from 50 to 100 k, now at 100.
class FakeReadingControl : public IReadingControl {
public:
    explicit FakeReadingControl(const std::filesystem::path& settings) : options(settings) {}
    void SetVoices(const std::vector<std::string>& names) {
        m_names = names;
        options.EnglishVoiceNames.RemoveAll();
        // The pointers come from m_names, not from the parameter, so they stay valid after the
        // caller's vector is gone, until the next SetVoices call.
        for (const std::string& name : m_names) {
            options.EnglishVoiceNames.AddTail(name.c_str());
        }
    }
    COptions& GetOptions() override { return options; }
    RateRange GetRateRange(int kind) override {
        if (kind == kRateChinese) {
            return {-10, 10, chineseRate};
        }
        // The upper limit depends on the selected voice, so a test can tell whether the page asked
        // again after a voice change: voice 1 gives 100, voice 3 gives 300.
        return {50, 100 * voice, 100};
    }
    void SetRate(int kind, std::int32_t value) override {
        // Speaker calls go into one list as text, so a test can compare their order and number as
        // well as their values.
        calls.push_back((kind == kRateChinese ? "chinese rate " : "english speed ") +
                        std::to_string(value));
        if (kind == kRateChinese) {
            chineseRate = value;
        }
    }
    bool SelectEnglishVoice(std::int32_t index) override {
        calls.push_back("voice " + std::to_string(index));
        voice = index;
        return true;
    }
    bool SetAudioFormat(std::int32_t code) override {
        calls.push_back("format " + std::to_string(code));
        return true;
    }
    COptions options;
    std::vector<std::string> calls;
    std::int32_t voice = 1;
    std::int32_t chineseRate = 0;

private:
    std::vector<std::string> m_names;
};

class ReadingPage : public ::testing::Test {
protected:
    ReadingPage() { control.SetVoices({"A", "B", "C"}); }
    TempDir dir;
    // Declared after dir because its settings path is built from it; destruction runs the other
    // way, so the options go before the directory.
    FakeReadingControl control{dir.path() / "settings.reg"};
};

// As the user chooses: the list opened, a click on the line.
void ChooseFromOpenList(QComboBox& combo, int row) {
    combo.showPopup();
    QAbstractItemView* view = combo.view();
    // The row's rectangle is used for a real mouse click, so the popup must be on screen before
    // its position is taken.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    const QRect line = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, line.center());
    ASSERT_FALSE(view->isVisible()) << "the list closes on a choice";
}

TEST(ReadingChoices, VoiceLinesAndFormats) {
    EXPECT_EQ(VoiceLineText(1, "slt"), "  1: slt");
    EXPECT_EQ(VoiceLineText(12, "L"), " 12: L");
    const auto& formats = AudioFormatEntries();
    EXPECT_EQ(std::string(formats[0].text), "8kHz 8 Bit Mono");
    EXPECT_EQ(std::string(formats[18].text), "22kHz 16 Bit Mono");
    EXPECT_EQ(std::string(formats[35].text), "48kHz 16 Bit Stereo");
    // Row i holds code i + 4, so the codes run from 4 to 39, and row 18, the fallback tested
    // below, is code 22.
    for (int i = 0; i < 36; ++i) {
        EXPECT_EQ(formats[static_cast<std::size_t>(i)].code, i + 4);
    }
    // A stored code shows its own entry; anything else the Chinese voice's own format.
    EXPECT_EQ(AudioFormatEntryFor(4), 0);
    EXPECT_EQ(AudioFormatEntryFor(39), 35);
    for (std::int32_t other : {1, -1, 0, 3, 40, 1000}) {
        EXPECT_EQ(AudioFormatEntryFor(other), 18) << other;
    }
}

TEST_F(ReadingPage, StartAppliesVoiceRangeAndFormatOnceEach) {
    control.options.ActorEN = 3;
    control.options.Quality = 39;
    control.options.Kind = 0;
    CReadDialog page(control);
    // Comparing the whole list also proves that filling the sliders at start sends no rate back to
    // the speaker.
    EXPECT_EQ(control.calls, (std::vector<std::string>{"voice 3", "format 39"}));
    auto* voices = Child<QComboBox>(page, "comboVoice");
    ASSERT_EQ(voices->count(), 3);
    EXPECT_EQ(voices->itemText(0), QStringLiteral("  1: A"));
    EXPECT_EQ(voices->itemText(2), QStringLiteral("  3: C"));
    // ActorEN counts from 1 and the combo rows from 0, so voice 3 is row 2.
    EXPECT_EQ(voices->currentIndex(), 2);
    EXPECT_EQ(Child<QComboBox>(page, "comboQuality")->currentText(),
              QStringLiteral("48kHz 16 Bit Stereo"));
    EXPECT_EQ(Child<QSlider>(page, "sliderEnglish")->maximum(), 300) << "voice 3's range";
    EXPECT_EQ(Child<QLabel>(page, "englishMax")->text(), QStringLiteral("300"));
    EXPECT_EQ(Child<QLabel>(page, "chineseMin")->text(), QStringLiteral("-10"));
    EXPECT_FALSE(Child<QCheckBox>(page, "checkKind")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(page, "checkRead")->isChecked());
}

TEST_F(ReadingPage, TwelveVoicesStayInIndexOrder) {
    std::vector<std::string> names;
    for (char c = 'A'; c < 'A' + 12; ++c) {
        names.push_back(std::string(1, c));
    }
    control.SetVoices(names);
    CReadDialog page(control);
    auto* voices = Child<QComboBox>(page, "comboVoice");
    ASSERT_EQ(voices->count(), 12);
    // Twelve voices take the numbering into two digits: row 9 must be voice 10, named "J", with
    // its number padded as VoiceLineText does it.
    for (int line = 0; line < 12; ++line) {
        EXPECT_EQ(voices->itemText(line).toStdString(),
                  VoiceLineText(line + 1, names[static_cast<std::size_t>(line)]));
    }
}

TEST_F(ReadingPage, StoredVoiceBeyondTheListSelectsNothing) {
    // Only three voices exist, so 17 matches no row. The page resets the setting to 0 and leaves
    // the speaker's voice alone, which is why the slider keeps voice 1's upper limit of 100.
    control.options.ActorEN = 17;
    CReadDialog page(control);
    EXPECT_EQ(Child<QComboBox>(page, "comboVoice")->currentIndex(), -1);
    EXPECT_EQ(control.options.ActorEN, 0);
    EXPECT_EQ(control.calls, (std::vector<std::string>{"format 22"})) << "voice unchanged";
    EXPECT_EQ(Child<QSlider>(page, "sliderEnglish")->maximum(), 100) << "the present voice's range";
    EXPECT_EQ(control.options.Quality, 22) << "a first run hears the voice's own format";
}

TEST_F(ReadingPage, ChoicesGoIntoTheSettingsAndTheSpeakerAtOnce) {
    CReadDialog page(control);
    page.show();
    // Drops the calls made while the page was being built, so the list compared further down holds
    // only what the user's actions caused.
    control.calls.clear();
    // Row 1 is voice 2, whose range ends at 2 * 100 = 200. The slider has to take over the new
    // range as soon as the voice changes.
    ChooseFromOpenList(*Child<QComboBox>(page, "comboVoice"), 1);
    EXPECT_EQ(control.options.ActorEN, 2);
    EXPECT_EQ(Child<QSlider>(page, "sliderEnglish")->maximum(), 200);
    EXPECT_EQ(Child<QLabel>(page, "englishValue")->text(), QStringLiteral("100"));

    auto* quality = Child<QComboBox>(page, "comboQuality");
    ChooseFromOpenList(*quality, quality->findText(QStringLiteral("48kHz 16 Bit Stereo")));
    EXPECT_EQ(control.options.Quality, 39);
    ChooseFromOpenList(*quality, quality->findText(QStringLiteral("8kHz 8 Bit Mono")));
    EXPECT_EQ(control.options.Quality, 4);

    Child<QSlider>(page, "sliderChinese")->setValue(5);  // as a drag moves it
    EXPECT_EQ(control.options.RateCN, 5);
    EXPECT_EQ(Child<QLabel>(page, "chineseValue")->text(), QStringLiteral("5"));
    // 150 is reachable only because voice 2 was chosen first: QSlider clamps to its maximum, which
    // was 100 under voice 1.
    Child<QSlider>(page, "sliderEnglish")->setValue(150);
    EXPECT_EQ(control.options.RateEN, 150);
    // No English speed call follows "voice 2", so refreshing the slider's range must not count as
    // the user moving it.
    EXPECT_EQ(control.calls, (std::vector<std::string>{"voice 2", "format 39", "format 4",
                                                       "chinese rate 5", "english speed 150"}));

    // These four boxes start ticked, so the first click must store 0 and the second 1. Pairing
    // each name with a member pointer also catches a box wired to the wrong setting.
    const std::vector<std::pair<const char*, SettingWord COptions::*>> boxes = {
        {"checkRead", &COptions::Read},
        {"checkKind", &COptions::Kind},
        {"checkMeaning", &COptions::Meaning},
        {"checkSpell", &COptions::Spell}};
    for (const auto& [name, field] : boxes) {
        Child<QCheckBox>(page, name)->click();
        EXPECT_EQ((control.options.*field).load(), 0) << name;
        Child<QCheckBox>(page, name)->click();
        EXPECT_EQ((control.options.*field).load(), 1) << name;
    }
    // 例句 starts unticked, so the reading stays as it was until the learner asks for examples.
    QCheckBox* example = Child<QCheckBox>(page, "checkExample");
    EXPECT_FALSE(example->isChecked());
    example->click();
    EXPECT_EQ(control.options.ReadExample.load(), 1);
    example->click();
    EXPECT_EQ(control.options.ReadExample.load(), 0);
}

// Answers the colour chooser as a test tells it.
class ScriptedColorChooser : public IColorChooser {
public:
    // Returns at once without opening a dialog. An empty answer means cancelled, and offered
    // records the starting colour of each call.
    std::optional<std::uint32_t> Choose(QWidget*, std::uint32_t initial) override {
        offered.push_back(initial);
        return answer;
    }
    std::optional<std::uint32_t> answer;
    std::vector<std::uint32_t> offered;
};

// setCurrentIndex alone does not emit activated, which Qt reserves for a user's choice, so the
// helper emits it. The index is set first so that the handler sees the new row.
void Choose(CColorComboBox& combo, int index) {
    combo.setCurrentIndex(index);
    emit combo.activated(index);
}

QColor FaceColor(CColorComboBox& combo) {
    const QImage face = combo.grab().toImage();
    // A third of the way across keeps clear of the drop-down arrow at the right end; in a face 92
    // pixels wide that is column 30.
    return face.pixelColor(face.width() / 3, face.height() / 2);
}

TEST(ColorCombo, FixedCustomAndCancelledColours) {
    ScriptedColorChooser chooser;
    CColorComboBox combo(chooser);
    combo.resize(92, combo.sizeHint().height());
    int changes = 0;
    QObject::connect(&combo, &CColorComboBox::SelectionChanged, [&] { ++changes; });
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.GetColor(), 0x808080u);
    combo.SetCustomColor(0x123456);
    EXPECT_EQ(combo.GetColor(), 0x123456u) << "no selection shows the custom colour";
    EXPECT_EQ(FaceColor(combo), ColorFromRef(0x123456));

    Choose(combo, 2);
    // Colour values hold blue in the high byte, then green, then red in the low byte, so 0xFF0000
    // is blue and 0x0000FF, expected for row 0 below, is red.
    EXPECT_EQ(combo.GetColor(), 0xFF0000u) << "pure blue";
    EXPECT_EQ(changes, 1);

    chooser.answer = std::nullopt;  // cancelled
    // Row 8 is the custom entry, and choosing it asks the chooser, starting from the present
    // custom colour. On cancel the row stays selected, so the combo shows 0x123456 again and not
    // the earlier blue.
    Choose(combo, 8);
    EXPECT_EQ(chooser.offered, (std::vector<std::uint32_t>{0x123456}));
    EXPECT_EQ(combo.GetColor(), 0x123456u);
    EXPECT_EQ(changes, 2) << "the parent hears of the change all the same";

    chooser.answer = 0x00FF00;
    std::uint32_t seenByParent = 0;
    // Reads the colour inside the signal handler, which proves that the chooser's answer is stored
    // before SelectionChanged is emitted.
    QObject::connect(&combo, &CColorComboBox::SelectionChanged,
                     [&] { seenByParent = combo.GetColor(); });
    Choose(combo, 8);
    EXPECT_EQ(seenByParent, 0x00FF00u) << "the new colour is there when the parent asks";
    EXPECT_EQ(FaceColor(combo), QColor(0, 255, 0));
    Choose(combo, 0);
    EXPECT_EQ(combo.GetColor(), 0x0000FFu);
    EXPECT_EQ(combo.EntryColor(8), 0x00FF00u) << "the custom colour is kept";
}

// The wheel over a closed list neither changes its colour nor opens the colour chooser.
TEST(ColorCombo, TheWheelChoosesNothing) {
    ScriptedColorChooser chooser;
    CColorComboBox combo(chooser);
    combo.resize(92, combo.sizeHint().height());
    // Row 6 lies two steps above the custom row. A combo that followed the wheel would pass 7 and
    // reach 8 within the three downward notches, opening the chooser.
    Choose(combo, 6);
    int changes = 0;
    // Connected only after the choice of row 6, so that change is not counted.
    QObject::connect(&combo, &CColorComboBox::SelectionChanged, [&] { ++changes; });
    for (const int delta : {-120, -120, -120, 120}) {
        QWheelEvent wheel(QPointF(10, 5), combo.mapToGlobal(QPointF(10, 5)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(&combo, &wheel);
    }
    EXPECT_EQ(combo.currentIndex(), 6);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(chooser.offered.empty());
}

TEST(ColorCombo, SwatchesByPixels) {
    ScriptedColorChooser chooser;
    CColorComboBox combo(chooser);
    combo.SetCustomColor(0x00FFFF);
    auto* delegate = combo.itemDelegate();
    // The custom colour 0x00FFFF has full green and red, hence yellow for row 8.
    const std::vector<std::pair<int, QColor>> cases = {
        {0, Qt::red}, {1, Qt::green}, {2, Qt::blue}, {6, Qt::white}, {7, Qt::black},
        {8, Qt::yellow}};
    for (const auto& [row, colour] : cases) {
        QImage image(60, CColorComboBox::kItemHeight, QImage::Format_RGB32);
        // Gray is none of the expected colours, so a swatch that was not painted cannot pass.
        image.fill(Qt::gray);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        option.state = QStyle::State_Enabled | QStyle::State_Selected;
        option.palette = combo.palette();
        delegate->paint(&painter, option, combo.model()->index(row, 0));
        painter.end();
        EXPECT_EQ(image.pixelColor(30, 8), colour) << row;
        EXPECT_NE(image.pixelColor(1, 1), colour) << "a chosen swatch has its sunken outline";
        EXPECT_EQ(delegate->sizeHint(option, combo.model()->index(row, 0)).height(), 16);
    }
}

class FakeDisplayControl : public IDisplayControl {
public:
    explicit FakeDisplayControl(const std::filesystem::path& settings) : options(settings) {}
    COptions& GetOptions() override { return options; }
    // Only counts, so a test can tell one application per change from none or several.
    void ApplyDisplaySettings() override { ++applied; }
    COptions options;
    int applied = 0;
};

class ScriptedFontChooser : public IFontChooser {
public:
    std::optional<FontChoice> Choose(QWidget*, const FontChoice& initial) override {
        offered = initial;
        return answer;
    }
    std::optional<FontChoice> answer;
    // Stays empty until Choose is called, which lets a test check that the chooser was opened at
    // all.
    std::optional<FontChoice> offered;
};

// Pages are locals of the test body and are given references to these members, so the fixture
// outlives each page that uses it.
class DisplayPage : public ::testing::Test {
protected:
    TempDir dir;
    FakeDisplayControl control{dir.path() / "settings.reg"};
    ScriptedColorChooser colors;
    ScriptedFontChooser fonts;
};

TEST_F(DisplayPage, BorderWidthIsReadWhenTheEditIsLeft) {
    CWordBarDialog page(control, colors, fonts);
    page.show();
    // Keyboard focus works only in the active window; without this wait the edit might never gain
    // focus, and leaving it would go unnoticed.
    QApplication::setActiveWindow(&page);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    auto* edit = Child<QLineEdit>(page, "editBorderWidth");
    auto* elsewhere = Child<QCheckBox>(page, "checkTopMost");
    EXPECT_EQ(edit->text(), QStringLiteral("1"));
    // The number is read from the front of the text: leading blanks and a sign are accepted, and
    // reading stops at the first other character, so "12px" gives 12. Text without leading digits
    // gives 0, and too large a number is held at the 32-bit maximum.
    const std::vector<std::pair<const char*, std::int32_t>> cases = {
        {"5", 5}, {"abc", 0}, {"12px", 12}, {"-3", -3}, {"  +7", 7}, {"", 0},
        {"99999999999", 2147483647}};
    for (const auto& [text, width] : cases) {
        edit->setFocus();
        ASSERT_TRUE(edit->hasFocus());
        const int before = control.applied;
        // The field is emptied by key presses, not by setText, so even the empty case is an edit
        // made by the user.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, QString::fromLatin1(text));
        EXPECT_EQ(control.applied, before) << "nothing is taken while typing";
        elsewhere->setFocus();  // the user leaves the field
        EXPECT_EQ(control.options.BorderWidth, width) << text;
        EXPECT_EQ(control.applied, before + 1) << text;
        // The field is not rewritten with the parsed number: "abc" stays visible although the
        // stored width is 0.
        EXPECT_EQ(edit->text(), QString::fromLatin1(text)) << "the text stays as typed";
    }
}

TEST_F(DisplayPage, StartsFromTheSettingsAndAppliesEachChange) {
    // Set before the page is built, because the constructor is what copies the settings into the
    // widgets.
    control.options.BGColor = 0x102030;
    control.options.BorderColor = 0x405060;
    control.options.ShowWordBoxTopMost = 1;
    CWordBarDialog page(control, colors, fonts);
    EXPECT_EQ(page.BackgroundCombo().GetColor(), 0x102030u);
    EXPECT_EQ(page.BorderCombo().GetColor(), 0x405060u);
    EXPECT_TRUE(Child<QCheckBox>(page, "checkTopMost")->isChecked());
    // The combos sit at fixed pixel positions, so moving them in the page means changing these
    // numbers too.
    EXPECT_EQ(page.BackgroundCombo().geometry().topLeft(), QPoint(78, 105));
    EXPECT_EQ(page.BorderCombo().geometry().topLeft(), QPoint(225, 150));
    EXPECT_EQ(page.BackgroundCombo().width(), 92);

    Child<QCheckBox>(page, "checkTopMost")->click();
    EXPECT_EQ(control.options.ShowWordBoxTopMost, 0);
    Choose(page.BackgroundCombo(), 1);
    EXPECT_EQ(control.options.BGColor, 0x00FF00);
    Choose(page.BorderCombo(), 2);
    EXPECT_EQ(control.options.BorderColor, 0xFF0000);
    // One click and two colour choices make three. The exact count also shows that building the
    // page applied nothing by itself.
    EXPECT_EQ(control.applied, 3);

    // Looked-up transcriptions: on by default, off at a click, at once.
    auto* transcription = Child<QCheckBox>(page, "checkTranscription");
    EXPECT_TRUE(transcription->isChecked());
    transcription->click();
    EXPECT_EQ(control.options.ShowTranscription, 0);
    EXPECT_EQ(control.applied, 4);
}

// The chooser starts from the text colour in use: confirming only a new face keeps the colour.
TEST_F(DisplayPage, FontChooserConfirmAndCancel) {
    control.options.FrontColor = 0xAA0000;
    CWordBarDialog page(control, colors, fonts);
    LogFontA chosen = LogFontA::Default();
    chosen.height = -20;
    // Twelve characters are the eleven of the name plus its terminating zero.
    std::copy_n("DejaVu Sans", 12, chosen.faceName.begin());

    // Cancelling comes first, while the settings are untouched: the chooser must be offered the
    // stored font and colour, and afterwards neither the font setting nor the applied count may
    // have changed.
    fonts.answer = std::nullopt;
    page.OnChooseFont();
    ASSERT_TRUE(fonts.offered);
    EXPECT_EQ(fonts.offered->color, 0xAA0000u);
    EXPECT_EQ(fonts.offered->font, LogFontA::Default());
    EXPECT_EQ(control.options.Font.Get(), LogFontA::Default());
    EXPECT_EQ(control.applied, 0);

    fonts.answer = FontChoice{chosen, 0x00BB00};
    page.OnChooseFont();
    EXPECT_EQ(control.options.Font.Get(), chosen);
    EXPECT_EQ(control.options.FrontColor, 0x00BB00) << "the colour chosen with the font";
    // Font and colour are two settings but come from one confirmation, so the display is refreshed
    // once, not twice.
    EXPECT_EQ(control.applied, 1);
    auto* face = Child<QLineEdit>(page, "editFace");
    EXPECT_EQ(face->text(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(face->font().family(), QStringLiteral("DejaVu Sans")) << "shown in its own face";
}

TEST(FontChooserDialog, KeepsWhatTheUserDidNotChange) {
    ScriptedColorChooser colors;
    CFontChooserDialog dialog(colors);
    LogFontA font = LogFontA::Default();
    font.height = -16;
    font.weight = 700;
    // The face name is stored as GBK bytes, so it is converted here and compared below as bytes.
    // The machine may lack this font and show another, yet the untouched choice has to return the
    // original name.
    const std::string song = *Utf8ToGbk("宋体");
    std::copy(song.begin(), song.end(), font.faceName.begin());
    dialog.SetChoice({font, 0x0000AA});
    FontChoice choice = dialog.Choice();
    EXPECT_EQ(std::string(choice.font.faceName.data()), song) << "a substituted face stays";
    EXPECT_EQ(choice.font.height, -16);
    EXPECT_EQ(choice.font.weight, 700);
    EXPECT_EQ(choice.color, 0x0000AAu);

    colors.answer = 0x00FF00;
    // The scripted chooser answers immediately, so the click returns with the new colour already
    // taken over.
    Child<QPushButton>(dialog, "color")->click();
    Child<QCheckBox>(dialog, "underline")->click();
    choice = dialog.Choice();
    EXPECT_EQ(choice.color, 0x00FF00u);
    EXPECT_EQ(choice.font.underline, 1);
    // Exactly one request, starting from the colour given to SetChoice, shows that the dialog
    // passes on its current colour and that ticking underline does not open the chooser.
    EXPECT_EQ(colors.offered, (std::vector<std::uint32_t>{0x0000AA}));
}

}  // namespace
}  // namespace verbamatic
