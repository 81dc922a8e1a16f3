#include "WordBarDialog.h"

#include <QEvent>
#include <QFontInfo>
#include <algorithm>

#include "BorderWidthText.h"
#include "FontConversion.h"
#include "GbkCodec.h"
#include "ui_WordBarDialog.h"

namespace verbamatic {

namespace {

// The combos' rectangles in pixels, from (left, top) to (right, bottom) with right and bottom
// outside; the height includes the list.
constexpr QRect kBackgroundCombo(78, 105, 170 - 78, 300 - 105);
constexpr QRect kBorderCombo(225, 150, 320 - 225, 400 - 150);

CColorComboBox* MakeCombo(IColorChooser& chooser, QWidget* parent, const QRect& rectangle,
                          const char* name) {
    auto* combo = new CColorComboBox(chooser, parent);
    combo->setObjectName(QString::fromLatin1(name));
    // The closed box keeps the combo's own height; the rest of the rectangle is for the list.
    combo->setGeometry(rectangle.left(), rectangle.top(), rectangle.width(),
                       combo->sizeHint().height());
    combo->setMaxVisibleItems(
        std::max(1, (rectangle.height() - combo->height()) / CColorComboBox::kItemHeight));
    combo->show();
    return combo;
}

}  // namespace

CWordBarDialog::CWordBarDialog(IDisplayControl& control, IColorChooser& colorChooser,
                               IFontChooser& fontChooser, QWidget* parent)
    : QWidget(parent),
      m_ui(new Ui::WordBarDialog),
      m_control(control),
      m_fontChooser(fontChooser),
      m_background(MakeCombo(colorChooser, this, kBackgroundCombo, "comboBackground")),
      m_border(MakeCombo(colorChooser, this, kBorderCombo, "comboBorder")) {
    m_ui->setupUi(this);
    m_background->raise();
    m_border->raise();
    COptions& options = m_control.GetOptions();
    // No selection: each combo shows the current setting as its custom colour.
    m_background->SetCustomColor(static_cast<std::uint32_t>(options.BGColor.load()));
    m_border->SetCustomColor(static_cast<std::uint32_t>(options.BorderColor.load()));
    ShowFace();
    m_ui->editBorderWidth->setText(QString::number(options.BorderWidth.load()));
    m_ui->checkTopMost->setChecked(options.ShowWordBoxTopMost.load() != 0);
    m_ui->checkTranscription->setChecked(options.ShowTranscription.load() != 0);
    connect(m_ui->checkTranscription, &QCheckBox::clicked, this, [this](bool checked) {
        m_control.GetOptions().ShowTranscription = checked ? 1 : 0;
        m_control.ApplyDisplaySettings();
    });

    connect(m_ui->checkTopMost, &QCheckBox::clicked, this, &CWordBarDialog::OnTopMostClicked);
    connect(m_ui->buttonFont, &QPushButton::clicked, this, &CWordBarDialog::OnChooseFont);
    m_ui->editBorderWidth->installEventFilter(this);
    // Enter takes the width as leaving the field does.
    connect(m_ui->editBorderWidth, &QLineEdit::returnPressed, this,
            &CWordBarDialog::OnBorderWidthEdited);
    connect(m_background, &CColorComboBox::SelectionChanged, this, [this] {
        m_control.GetOptions().BGColor = static_cast<std::int32_t>(m_background->GetColor());
        m_control.ApplyDisplaySettings();
    });
    connect(m_border, &CColorComboBox::SelectionChanged, this, [this] {
        m_control.GetOptions().BorderColor = static_cast<std::int32_t>(m_border->GetColor());
        m_control.ApplyDisplaySettings();
    });
}

CWordBarDialog::~CWordBarDialog() = default;

void CWordBarDialog::ShowFace() {
    const LogFontA font = m_control.GetOptions().Font.Get();
    // The face's name, shown in that face.
    QFont shown = FontFromLogFont(font);
    shown.setPixelSize(m_ui->editFace->font().pixelSize() > 0 ? m_ui->editFace->font().pixelSize()
                                                              : 12);
    m_ui->editFace->setFont(shown);
    const std::string face(font.faceName.data(),
                           std::find(font.faceName.begin(), font.faceName.end(), '\0'));
    // A record without a face (the first run's) is drawn in the system's face for its family:
    // that face is what the box shows, so that is what the field says.
    m_ui->editFace->setText(face.empty() ? QFontInfo(FontFromLogFont(font)).family()
                                         : QString::fromStdString(GbkToUtf8(face)));
}

void CWordBarDialog::OnTopMostClicked(bool checked) {
    m_control.GetOptions().ShowWordBoxTopMost = checked ? 1 : 0;
    m_control.ApplyDisplaySettings();
}

void CWordBarDialog::OnChooseFont() {
    COptions& options = m_control.GetOptions();
    // The chooser starts from the text colour in use, so that confirming a new face does not
    // turn the text black.
    const auto choice = m_fontChooser.Choose(
        this, {options.Font.Get(), static_cast<std::uint32_t>(options.FrontColor.load())});
    if (!choice) {
        return;
    }
    options.Font.Set(choice->font);
    options.FrontColor = static_cast<std::int32_t>(choice->color);
    ShowFace();
    m_control.ApplyDisplaySettings();
}

void CWordBarDialog::OnBorderWidthEdited() {
    m_control.GetOptions().BorderWidth =
        ParseBorderWidth(m_ui->editBorderWidth->text().toStdString());
    m_control.ApplyDisplaySettings();
}

bool CWordBarDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_ui->editBorderWidth && event->type() == QEvent::FocusOut) {
        OnBorderWidthEdited();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace verbamatic
