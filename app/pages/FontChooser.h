#pragma once

#include <QDialog>
#include <cstdint>
#include <optional>

#include "ColorChooser.h"
#include "LogFont.h"

class QCheckBox;
class QFontComboBox;
class QComboBox;
class QLabel;
class QSpinBox;
class QPushButton;

namespace verbamatic {

struct FontChoice {
    LogFontA font;
    std::uint32_t color = 0;  // 0x00BBGGRR
};

// Asks the user for a font and its colour, starting from the given ones; nothing when cancelled.
class IFontChooser {
public:
    virtual ~IFontChooser() = default;
    virtual std::optional<FontChoice> Choose(QWidget* parent, const FontChoice& initial) = 0;
};

// A font dialog with the colour in it (Qt's own has none): face, style, size, underline,
// strike-out and colour, with a preview.
class CFontChooserDialog : public QDialog, public IFontChooser {
    Q_OBJECT

public:
    explicit CFontChooserDialog(IColorChooser& colorChooser, QWidget* parent = nullptr);

    void SetChoice(const FontChoice& choice);
    FontChoice Choice() const;
    std::optional<FontChoice> Choose(QWidget* parent, const FontChoice& initial) override;

private:
    void UpdatePreview();
    void PickColor();

    IColorChooser& m_colorChooser;
    LogFontA m_base;  // what the dialog does not edit is kept from here
    std::uint32_t m_color = 0;
    bool m_faceChosen = false;
    QFontComboBox* m_face;
    QComboBox* m_style;
    QSpinBox* m_size;
    QCheckBox* m_underline;
    QCheckBox* m_strikeOut;
    QPushButton* m_colorButton;
    QLabel* m_preview;
};

}  // namespace verbamatic
