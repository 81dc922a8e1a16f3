#include "PictureButton.h"

#include <QPainter>

namespace verbamatic {

namespace {

// Black is the transparent colour of the pictures.
QImage WithBlackClear(const QImage& picture) {
    QImage clear = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < clear.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(clear.scanLine(y));
        for (int x = 0; x < clear.width(); ++x) {
            if ((line[x] & 0xFFFFFF) == 0) {
                line[x] = 0;
            }
        }
    }
    return clear;
}

}  // namespace

CPictureButton::CPictureButton(QWidget* parent) : QPushButton(parent) {
    setAutoDefault(false);
}

void CPictureButton::SetPictures(const QImage& enabled, const QImage& disabled) {
    m_enabled = WithBlackClear(enabled);
    m_disabled = WithBlackClear(disabled);
    update();
}

const QImage& CPictureButton::CurrentPicture() const {
    return isEnabled() ? m_enabled : m_disabled;
}

void CPictureButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Active, QPalette::Button));
    const int shift = isDown() ? 1 : 0;
    painter.drawImage(QPoint((width() - 32) / 2 + shift, shift), CurrentPicture());
    painter.setPen(palette().color(QPalette::Active, QPalette::ButtonText));
    painter.setFont(font());
    // The caption goes below the picture. CJK fonts have tall line boxes, so the line is placed
    // by its ink rather than its box, to keep the characters inside the button.
    const QRect caption(QPoint(shift, 32 + shift), QPoint(width() - 1, height() - 1));
    const QFontMetrics metrics(font());
    QString plain = text();
    plain.remove(QLatin1Char('&'));
    const QRect ink = metrics.tightBoundingRect(plain);
    const int baseline = caption.top() + (caption.height() - ink.height()) / 2 - ink.top();
    const QRect line(caption.left(), baseline - metrics.ascent(), caption.width(),
                     metrics.height());
    painter.drawText(line, Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic, text());
}

}  // namespace verbamatic
