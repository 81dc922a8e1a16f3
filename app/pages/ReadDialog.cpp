/*
 * Fills the reading page from the settings and the speaker's ranges, then passes the user's
 * changes on. The constructor sets the widgets first and connects them last, so that filling them
 * in writes nothing back; only the stored voice and format are applied, by calling their handlers
 * directly. The handlers for voice, format and rates store the value in the shared COptions and
 * then tell the IReadingControl, while the step boxes write to the settings alone. A voice change
 * also has the English slider's range read again.
 */
#include "ReadDialog.h"

#include <QCheckBox>

#include "GbkCodec.h"
#include "ReadingChoices.h"
#include "ui_ReadDialog.h"

namespace verbamatic {

namespace {

void ShowRange(QLabel* minimum, QLabel* maximum, QLabel* value, const RateRange& range,
               int position) {
    minimum->setText(QString::number(range.min));
    maximum->setText(QString::number(range.max));
    value->setText(QString::number(position));
}

}  // namespace

CReadDialog::CReadDialog(IReadingControl& control, QWidget* parent)
    : QWidget(parent), m_ui(new Ui::ReadDialog), m_control(control) {
    m_ui->setupUi(this);
    COptions& options = m_control.GetOptions();

    // 1. The voices, numbered from 1 in list order; sorted by text, which is that order.
    for (const char* name = options.EnglishVoiceNames.GetFirst(); name != nullptr;
         name = options.EnglishVoiceNames.GetNext()) {
        // Counted before the line is added, so the first voice gets 1, the same numbering that
        // ActorEN uses.
        const int index = m_ui->comboVoice->count() + 1;
        m_ui->comboVoice->addItem(QString::fromStdString(VoiceLineText(index, GbkToUtf8(name))));
    }
    m_ui->comboVoice->model()->sort(0);

    // 2. The Chinese rate as the engine has it.
    const RateRange chinese = m_control.GetRateRange(IReadingControl::kRateChinese);
    m_ui->sliderChinese->setRange(chinese.min, chinese.max);
    m_ui->sliderChinese->setValue(chinese.current);
    ShowRange(m_ui->chineseMin, m_ui->chineseMax, m_ui->chineseValue, chinese, chinese.current);

    // 3., 4. The audio formats in their own order, the stored one chosen.
    for (const AudioFormatEntry& entry : AudioFormatEntries()) {
        m_ui->comboQuality->addItem(QString::fromLatin1(entry.text), entry.code);
    }
    m_ui->comboQuality->setCurrentIndex(AudioFormatEntryFor(options.Quality.load()));

    // 5. The steps.
    m_ui->checkRead->setChecked(options.Read.load() != 0);
    m_ui->checkMeaning->setChecked(options.Meaning.load() != 0);
    m_ui->checkKind->setChecked(options.Kind.load() != 0);
    m_ui->checkSpell->setChecked(options.Spell.load() != 0);
    m_ui->checkExample->setChecked(options.ReadExample.load() != 0);

    // 6., 7. The stored voice, applied with its speed range; none when it is not in the list.
    const int line = options.ActorEN.load() - 1;
    m_ui->comboVoice->setCurrentIndex(line >= 0 && line < m_ui->comboVoice->count() ? line : -1);
    // Called by hand, since setCurrentIndex does not emit activated. With -1 this stores 0 in
    // ActorEN and selects no voice, but still shows the English range.
    OnVoiceChosen(m_ui->comboVoice->currentIndex());
    // 8. The format, stored and applied.
    OnQualityChosen(m_ui->comboQuality->currentIndex());

    // Makes the slot for one step's box; the member pointer says which setting it writes. The slot
    // refers to the settings object itself, not to this function's local name for it, so that
    // object has to live as long as the boxes can be toggled.
    const auto flag = [&options](SettingWord COptions::*field) {
        return [&options, field](bool checked) { (options.*field) = checked ? 1 : 0; };
    };
    connect(m_ui->checkRead, &QCheckBox::toggled, this, flag(&COptions::Read));
    connect(m_ui->checkKind, &QCheckBox::toggled, this, flag(&COptions::Kind));
    connect(m_ui->checkMeaning, &QCheckBox::toggled, this, flag(&COptions::Meaning));
    connect(m_ui->checkSpell, &QCheckBox::toggled, this, flag(&COptions::Spell));
    connect(m_ui->checkExample, &QCheckBox::toggled, this, flag(&COptions::ReadExample));
    connect(m_ui->comboVoice, &QComboBox::activated, this, &CReadDialog::OnVoiceChosen);
    connect(m_ui->comboQuality, &QComboBox::activated, this, &CReadDialog::OnQualityChosen);
    // Every move counts, also while the thumb is dragged.
    connect(m_ui->sliderChinese, &QSlider::valueChanged, this, &CReadDialog::OnChineseRateMoved);
    connect(m_ui->sliderEnglish, &QSlider::valueChanged, this, &CReadDialog::OnEnglishSpeedMoved);
}

CReadDialog::~CReadDialog() = default;

void CReadDialog::OnVoiceChosen(int line) {
    COptions& options = m_control.GetOptions();
    options.ActorEN = line + 1;
    if (line >= 0) {
        m_control.SelectEnglishVoice(options.ActorEN.load());
    }
    // Read after the voice is selected, so that the range shown is the one the control reports for
    // the new voice.
    ShowEnglishSpeedRange();
}

void CReadDialog::ShowEnglishSpeedRange() {
    const RateRange english = m_control.GetRateRange(IReadingControl::kRateEnglish);
    // setRange and setValue emit valueChanged when the value moves. Unblocked, that would reach
    // OnEnglishSpeedMoved and store the speed as if the user had chosen it. The labels are
    // therefore filled in here as well.
    const QSignalBlocker quiet(m_ui->sliderEnglish);  // showing the range is not a move
    m_ui->sliderEnglish->setRange(english.min, english.max);
    m_ui->sliderEnglish->setValue(english.current);
    ShowRange(m_ui->englishMin, m_ui->englishMax, m_ui->englishValue, english, english.current);
}

void CReadDialog::OnQualityChosen(int entry) {
    // No line is chosen: the stored format stays as it is.
    if (entry < 0) {
        return;
    }
    COptions& options = m_control.GetOptions();
    options.Quality = m_ui->comboQuality->itemData(entry).toInt();
    m_control.SetAudioFormat(options.Quality.load());
}

void CReadDialog::OnChineseRateMoved(int position) {
    m_control.GetOptions().RateCN = position;
    ShowRange(m_ui->chineseMin, m_ui->chineseMax, m_ui->chineseValue,
              {m_ui->sliderChinese->minimum(), m_ui->sliderChinese->maximum(), position}, position);
    m_control.SetRate(IReadingControl::kRateChinese, position);
}

void CReadDialog::OnEnglishSpeedMoved(int position) {
    m_control.GetOptions().RateEN = position;
    ShowRange(m_ui->englishMin, m_ui->englishMax, m_ui->englishValue,
              {m_ui->sliderEnglish->minimum(), m_ui->sliderEnglish->maximum(), position}, position);
    m_control.SetRate(IReadingControl::kRateEnglish, position);
}

}  // namespace verbamatic
