/*
 * Shows colours as plain swatches, both in the open list and on the closed face, and lets the last
 * entry take its colour from a chooser. Each entry carries its colour as item data, with a marker
 * value for the custom one; EntryColor turns the marker into m_customColor, and the delegate, the
 * face and GetColor all read colours through it.
 */
#include "ColorComboBox.h"

#include <QColorDialog>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QWheelEvent>

#include "FontConversion.h"

namespace verbamatic {

namespace {

// Red is the low byte: 0x0000FF is red, 0xFF0000 blue and 0x00FFFF yellow.
constexpr std::uint32_t kFixedColors[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF,
                                          0xFFFF00, 0xFF00FF, 0xFFFFFF, 0x000000};

// A swatch as the list draws it: the colour alone, or, when selected, with a sunken outline one
// pixel inside and a raised one on the edge.
void PaintSwatch(QPainter& painter, const QRect& rect, const QColor& color, bool selected,
                 const QPalette& palette) {
    painter.fillRect(rect, color);
    if (!selected) {
        return;
    }
    const QColor shadow = palette.color(QPalette::Dark);
    const QColor light = palette.color(QPalette::Light);
    const auto outline = [&](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    };
    // Dark above and left with light below and right looks pressed in; the outer outline swaps the
    // two.
    outline(rect.adjusted(1, 1, -1, -1), shadow, light);  // sunken
    outline(rect, light, shadow);                         // raised
}

class SwatchDelegate : public QStyledItemDelegate {
public:
    // The combo is also the delegate's parent and deletes it, so the reference stays valid.
    explicit SwatchDelegate(CColorComboBox& combo) : QStyledItemDelegate(&combo), m_combo(combo) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Asks the combo and not the item data, which for the custom entry holds only the marker.
        PaintSwatch(*painter, option.rect, ColorFromRef(m_combo.EntryColor(index.row())),
                    option.state.testFlag(QStyle::State_Selected), option.palette);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), CColorComboBox::kItemHeight};
    }

private:
    CColorComboBox& m_combo;
};

}  // namespace

std::optional<std::uint32_t> CQtColorChooser::Choose(QWidget* parent, std::uint32_t initial) {
    const QColor chosen = QColorDialog::getColor(ColorFromRef(initial), parent);
    // A cancelled dialog returns an invalid colour.
    if (!chosen.isValid()) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(ColorRefFrom(chosen));
}

CColorComboBox::CColorComboBox(IColorChooser& chooser, QWidget* parent)
    : QComboBox(parent), m_chooser(chooser) {
    setFocusPolicy(Qt::NoFocus);  // not a tab stop
    setItemDelegate(new SwatchDelegate(*this));
    for (std::uint32_t color : kFixedColors) {
        addItem(QString(), color);
    }
    // The marker has its top byte set, so no 0x00BBGGRR colour can equal it.
    addItem(QString(), kCustomMarker);
    // The first addItem into an empty combo selects that entry, so the selection is taken back
    // here.
    setCurrentIndex(-1);
    // activated comes only from the user's choice, not from setCurrentIndex.
    connect(this, &QComboBox::activated, this, &CColorComboBox::OnActivated);
}

std::uint32_t CColorComboBox::EntryColor(int index) const {
    // No selection is index -1 and so gives the custom colour.
    if (index < 0 || index >= count()) {
        return m_customColor;
    }
    const std::uint32_t color = itemData(index).toUInt();
    return color == kCustomMarker ? m_customColor : color;
}

std::uint32_t CColorComboBox::GetColor() const {
    return EntryColor(currentIndex());
}

void CColorComboBox::SetCustomColor(std::uint32_t color) {
    m_customColor = color;
    update();
}

void CColorComboBox::OnActivated(int index) {
    // A cancelled chooser keeps the old custom colour, and SelectionChanged is emitted all the
    // same. Choosing the custom entry again reopens the chooser.
    if (itemData(index).toUInt() == kCustomMarker) {
        if (const auto chosen = m_chooser.Choose(this, m_customColor)) {
            m_customColor = *chosen;
        }
        update();
    }
    emit SelectionChanged();
}

void CColorComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style draws only the frame and the arrow; the swatch then fills the edit field.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    PaintSwatch(painter, field, ColorFromRef(GetColor()), false, palette());
}

void CColorComboBox::wheelEvent(QWheelEvent* event) {
    event->ignore();  // to the page, as if the list were not there
}

}  // namespace verbamatic
