/*
 * Draws the whole button without the widget style: the constructor fetches both faces once, and
 * paintEvent picks face and text colour by isDown.
 */
#include "OwnerDrawButton.h"

#include <QPainter>

#include "Artwork.h"

namespace verbamatic {

COwnerDrawButton::COwnerDrawButton(QWidget* parent)
    : QPushButton(parent),
      m_face(artwork::ButtonFace(false)),
      m_pressedFace(artwork::ButtonFace(true)) {}

void COwnerDrawButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool pressed = isDown();
    painter.drawImage(rect(), pressed ? m_pressedFace : m_face);
    painter.setPen(pressed ? kPressedTextColor : kTextColor);
    painter.setFont(font());
    // TextShowMnemonic underlines the letter after an & instead of printing the sign.
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, text());
}

}  // namespace verbamatic
