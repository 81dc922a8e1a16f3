#pragma once

#include <QComboBox>
#include <cstdint>

#include "ColorChooser.h"

namespace verbamatic {

// A drop-down list of colour swatches, no text: red, green, blue, yellow, cyan, magenta, white,
// black, and a custom entry whose colour the user picks in a colour chooser. It starts with no
// selection, and its face then shows the custom colour. Colours are 0x00BBGGRR.
class CColorComboBox : public QComboBox {
    Q_OBJECT

public:
    static constexpr std::uint32_t kCustomMarker = 0xFFFFFFFFu;
    static constexpr int kItemHeight = 16;

    // `chooser` must outlive the combo.
    explicit CColorComboBox(IColorChooser& chooser, QWidget* parent = nullptr);

    // The selected entry's colour, or the custom colour for the custom entry and for no
    // selection.
    std::uint32_t GetColor() const;
    void SetCustomColor(std::uint32_t color);
    // An entry's colour as drawn: its own, or the custom colour for the custom entry.
    std::uint32_t EntryColor(int index) const;

signals:
    // The user chose an entry; a custom colour has already been picked (or kept) by then.
    void SelectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    // The wheel passes over the list: turning it would apply every swatch on the way and open
    // the colour chooser at the last one. A colour is chosen from the open list.
    void wheelEvent(QWheelEvent* event) override;

private:
    void OnActivated(int index);

    IColorChooser& m_chooser;
    std::uint32_t m_customColor = 0x808080;
};

}  // namespace verbamatic
