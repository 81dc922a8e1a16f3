/*
 * Lets the user edit a LogFont and a colour through ordinary Qt widgets. SetChoice loads a choice
 * into the widgets and keeps the original font as a base; Choice does the reverse, laying the
 * widgets' state over that base. Changes in the widgets lead to UpdatePreview, which draws the
 * sample from Choice itself, so the preview and the returned font come by the same path. Choose
 * ties these together: it loads the initial values, runs the dialog and returns the result if it
 * was accepted.
 */
#include "FontChooser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "FontConversion.h"

namespace verbamatic {

namespace {

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace

// The colour chooser is held by reference and must outlive the dialog.
CFontChooserDialog::CFontChooserDialog(IColorChooser& colorChooser, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_colorChooser(colorChooser),
      m_face(new QFontComboBox(this)),
      m_style(new QComboBox(this)),
      m_size(new QSpinBox(this)),
      m_underline(new QCheckBox(Utf8("下划线(&U)"), this)),
      m_strikeOut(new QCheckBox(Utf8("删除线(&K)"), this)),
      m_colorButton(new QPushButton(this)),
      m_preview(new QLabel(Utf8("AaBbYyZz 背单词 abandon"), this)) {
    setWindowTitle(Utf8("字体"));
    m_face->setObjectName(QStringLiteral("face"));
    m_style->setObjectName(QStringLiteral("style"));
    m_size->setObjectName(QStringLiteral("size"));
    m_underline->setObjectName(QStringLiteral("underline"));
    m_strikeOut->setObjectName(QStringLiteral("strikeOut"));
    m_colorButton->setObjectName(QStringLiteral("color"));
    m_preview->setObjectName(QStringLiteral("preview"));
    // The order carries meaning: the index is 2 for bold plus 1 for italic. SetChoice and Choice
    // both rely on it, so entries must not be moved or inserted.
    m_style->addItems({Utf8("常规"), Utf8("斜体"), Utf8("粗体"), Utf8("粗斜体")});
    // The spin box clamps what SetChoice gives it, so a font of 200 px is shown and returned as
    // 144.
    m_size->setRange(4, 144);
    m_size->setSuffix(QStringLiteral(" px"));
    m_preview->setMinimumSize(320, 64);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameShape(QFrame::StyledPanel);
    // A child label does not paint its palette's Window colour unless this is set, and
    // UpdatePreview relies on that for the white background.
    m_preview->setAutoFillBackground(true);

    auto* form = new QFormLayout;
    form->addRow(Utf8("字体(&F):"), m_face);
    form->addRow(Utf8("字形(&Y):"), m_style);
    form->addRow(Utf8("大小(&S):"), m_size);
    form->addRow(QString(), m_underline);
    form->addRow(QString(), m_strikeOut);
    form->addRow(Utf8("颜色(&C):"), m_colorButton);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(Utf8("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(Utf8("取消"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(Utf8("示例"), this));
    layout->addWidget(m_preview);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_colorButton, &QPushButton::clicked, this, &CFontChooserDialog::PickColor);
    connect(m_face, &QFontComboBox::currentFontChanged, this, &CFontChooserDialog::UpdatePreview);
    // activated comes from the user's own pick, while currentFontChanged also fires when SetChoice
    // sets the face. Only this handler may therefore mark the face as chosen.
    connect(m_face, &QComboBox::activated, this, [this] {
        m_faceChosen = true;
        UpdatePreview();
    });
    connect(m_style, &QComboBox::currentIndexChanged, this, &CFontChooserDialog::UpdatePreview);
    connect(m_size, &QSpinBox::valueChanged, this, &CFontChooserDialog::UpdatePreview);
    connect(m_underline, &QCheckBox::toggled, this, &CFontChooserDialog::UpdatePreview);
    connect(m_strikeOut, &QCheckBox::toggled, this, &CFontChooserDialog::UpdatePreview);
}

// The base font and colour are set first because the widget setters below can fire UpdatePreview,
// which reads both. The closing UpdatePreview covers the case where no setter changed anything,
// and redraws with the face flag cleared.
void CFontChooserDialog::SetChoice(const FontChoice& choice) {
    m_base = choice.font;
    m_color = choice.color;
    const QFont font = FontFromLogFont(choice.font);
    m_face->setCurrentFont(font);
    m_style->setCurrentIndex((font.bold() ? 2 : 0) + (font.italic() ? 1 : 0));
    // pixelSize is -1 for a font sized in points, so such a font starts at 12.
    m_size->setValue(font.pixelSize() > 0 ? font.pixelSize() : 12);
    m_underline->setChecked(font.underline());
    m_strikeOut->setChecked(font.strikeOut());
    m_faceChosen = false;
    UpdatePreview();
}

FontChoice CFontChooserDialog::Choice() const {
    // The list shows the face the system draws with; a face that is only a name for another one
    // ("宋体") stays as it was unless the user picks another.
    QFont font = m_faceChosen ? m_face->currentFont() : FontFromLogFont(m_base);
    font.setPixelSize(m_size->value());
    // Undoes the index from SetChoice: 3 is at least 2 and odd, so bold and italic; 1 is italic
    // alone.
    font.setBold(m_style->currentIndex() >= 2);
    font.setItalic(m_style->currentIndex() % 2 == 1);
    font.setUnderline(m_underline->isChecked());
    font.setStrikeOut(m_strikeOut->isChecked());
    // The base goes in again so that the fields without a widget here can be carried over.
    return {LogFontFromFont(font, m_base), m_color};
}

void CFontChooserDialog::UpdatePreview() {
    // Goes through LogFont and back, so the sample shows the font as it will be after conversion.
    m_preview->setFont(FontFromLogFont(Choice().font));
    QPalette palette = m_preview->palette();
    palette.setColor(QPalette::WindowText, ColorFromRef(static_cast<std::int32_t>(m_color)));
    palette.setColor(QPalette::Window, Qt::white);
    m_preview->setPalette(palette);
    const QColor color = ColorFromRef(static_cast<std::int32_t>(m_color));
    m_colorButton->setText(color.name());
    // The button's text is black on light colours and white on dark ones: #c0c0c0 has lightness
    // 192 and gets black, #404040 has 64 and gets white.
    m_colorButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; }")
            .arg(color.name(), color.lightness() > 128 ? QStringLiteral("black")
                                                       : QStringLiteral("white")));
}

void CFontChooserDialog::PickColor() {
    // An empty result means no colour was picked, and the current one stays.
    if (const auto chosen = m_colorChooser.Choose(this, m_color)) {
        m_color = *chosen;
        UpdatePreview();
    }
}

std::optional<FontChoice> CFontChooserDialog::Choose(QWidget* parent, const FontChoice& initial) {
    if (parent != nullptr) {
        // The flags are passed along because setParent without them would turn the dialog into a
        // plain child widget inside the parent instead of a window. The given parent also becomes
        // its Qt owner.
        setParent(parent, windowFlags());
    }
    SetChoice(initial);
    if (exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return Choice();
}

}  // namespace verbamatic
