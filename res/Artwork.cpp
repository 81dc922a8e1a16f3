/*
 * Paints the pictures with QPainter into images created in the call, from constants written in the
 * code, so no state passes from one call to the next. Later shapes cover earlier ones, which makes
 * the order of the drawing steps part of each picture. AppIcon collects AppIconImage's result at
 * several sizes. LibraryButtonImage takes a pair of colours from ColoursOf, turns both grey for a
 * disabled button, and then draws the disc and its symbol.
 */
#include "Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <cmath>

namespace verbamatic::artwork {

QImage AppIconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on all coordinates are on a 64 x 64 grid, whatever the size. At size 16 the factor
    // is 0.25, so the 1.2 wide pen of the ruled lines covers only 0.3 of a pixel and shows
    // faintly. The size must be positive, or there is no image to paint on.
    painter.scale(size / 64.0, size / 64.0);

    // A rounded blue tile.
    QLinearGradient tile(0, 0, 0, 64);
    tile.setColorAt(0, QColor(70, 130, 220));
    tile.setColorAt(1, QColor(25, 60, 150));
    painter.setPen(Qt::NoPen);
    painter.setBrush(tile);
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);

    // An open book.
    painter.setBrush(QColor(250, 248, 240));
    QPainterPath left;
    left.moveTo(32, 22);
    left.cubicTo(24, 17, 15, 17, 9, 20);
    left.lineTo(9, 47);
    left.cubicTo(15, 44, 24, 44, 32, 49);
    left.closeSubpath();
    painter.drawPath(left);
    // Mirrors the left page about the spine at x = 32: x becomes 64 - x, so the outer edge at 9
    // lands on 55 and the spine stays in place.
    painter.drawPath(QTransform(-1, 0, 0, 1, 64, 0).map(left));
    painter.setPen(QPen(QColor(120, 140, 180), 1.2));
    for (int line = 0; line < 4; ++line) {
        const double y = 26 + line * 5;
        painter.drawLine(QPointF(13, y), QPointF(28, y + 2));
    }
    // Sound waves leaving the right page.
    painter.setPen(QPen(QColor(255, 190, 60), 2.6, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    for (int wave = 0; wave < 3; ++wave) {
        const double radius = 4 + wave * 4.5;
        // Qt counts arc angles in sixteenths of a degree, so this runs from -45 to +45 degrees and
        // opens to the right. The radii are 4, 8.5 and 13 about (40, 33).
        painter.drawArc(QRectF(40 - radius, 33 - radius, 2 * radius, 2 * radius), -45 * 16,
                        90 * 16);
    }
    return image;
}

QIcon AppIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) {
        // QPixmap needs a running QGuiApplication, so AppIcon can be called only after one exists;
        // AppIconImage works on a plain QImage.
        icon.addPixmap(QPixmap::fromImage(AppIconImage(size)));
    }
    return icon;
}

QImage ButtonFace(bool pressed) {
    QImage image(72, 24, QImage::Format_RGB32);
    // The format has no alpha, so this grey stays visible at the corners outside the rounded body.
    image.fill(QColor(240, 240, 240));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor top = pressed ? QColor(255, 214, 150) : QColor(190, 215, 250);
    const QColor middle = pressed ? QColor(245, 160, 60) : QColor(110, 160, 235);
    const QColor bottom = pressed ? QColor(230, 120, 20) : QColor(60, 115, 210);
    QLinearGradient body(0, 0, 0, 24);
    body.setColorAt(0, top);
    body.setColorAt(0.5, middle);
    body.setColorAt(1, bottom);
    painter.setPen(QPen(pressed ? QColor(170, 80, 10) : QColor(40, 70, 150), 1));
    painter.setBrush(body);
    // The half-pixel inset puts the one-pixel outline on whole pixels: centred on 0.5, it covers 0
    // to 1.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 71, 23), 8, 8);
    // The gloss: a pale band over the upper half.
    QLinearGradient gloss(0, 1, 0, 12);
    gloss.setColorAt(0, QColor(255, 255, 255, 170));
    gloss.setColorAt(1, QColor(255, 255, 255, 30));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gloss);
    painter.drawRoundedRect(QRectF(3, 1.5, 66, 10), 5, 5);
    return image;
}

QImage SplashPicture() {
    constexpr int kWidth = 454;
    constexpr int kHeight = 281;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0, QColor(160, 200, 235));
    sky.setColorAt(0.55, QColor(245, 226, 200));
    sky.setColorAt(1, QColor(235, 215, 180));
    // The new image's pixels are uninitialised until this fill covers them all.
    painter.fillRect(image.rect(), sky);

    QRadialGradient sun(330, 80, 60);
    sun.setColorAt(0, QColor(255, 240, 200, 230));
    sun.setColorAt(0.4, QColor(255, 220, 160, 120));
    sun.setColorAt(1, QColor(255, 220, 160, 0));
    // Beyond its radius of 60 the gradient keeps its last colour, whose alpha is 0, so filling the
    // whole picture changes only the circle around the sun.
    painter.fillRect(image.rect(), sun);

    // Layers of hills, each a soft wash a little darker than the one behind it; the fixed seed
    // keeps the picture the same at every start.
    QRandomGenerator random(143);
    const QColor hills[] = {QColor(150, 175, 200, 150), QColor(110, 150, 140, 170),
                            QColor(80, 125, 95, 190), QColor(60, 100, 70, 210)};
    for (int layer = 0; layer < 4; ++layer) {
        QPainterPath path;
        const double base = 140 + layer * 35;
        path.moveTo(0, kHeight);
        for (int x = 0; x <= kWidth; x += 6) {
            // The two waves and the jitter of 0 to 2 keep y between base - 31 and base + 33. The
            // bases are 140, 175, 210 and 245, so even the front ridge stays above the bottom
            // edge, at 278 of 281.
            const double y = base + 22 * std::sin(x / (60.0 + layer * 25) + layer * 1.7) +
                             9 * std::sin(x / 17.0 + layer) + random.bounded(3);
            path.lineTo(x, y);
        }
        path.lineTo(kWidth, kHeight);
        path.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(hills[layer]);
        painter.drawPath(path);
    }
    // Watercolour speckle.
    for (int i = 0; i < 900; ++i) {
        painter.setPen(QColor(255, 255, 255, static_cast<int>(random.bounded(20))));
        painter.drawPoint(random.bounded(kWidth), random.bounded(kHeight));
    }
    // A lake with the sky mirrored in it.
    QLinearGradient lake(0, 240, 0, kHeight);
    lake.setColorAt(0, QColor(150, 190, 215, 200));
    lake.setColorAt(1, QColor(110, 150, 190, 220));
    painter.setBrush(lake);
    // The ellipse runs past the left and bottom edges; its centre is at y = 280, so only its upper
    // half shows, as a shoreline.
    painter.drawEllipse(QRectF(-60, 245, 380, 70));
    return image;
}

namespace {

// The disc shades from light at its highlight to dark at its rim; the outline is derived from
// dark.
struct ButtonColours {
    QColor light;
    QColor dark;
};

ButtonColours ColoursOf(LibraryButton button) {
    switch (button) {
        case LibraryButton::Play:
        case LibraryButton::Resume:
            return {QColor(120, 220, 110), QColor(20, 120, 40)};
        case LibraryButton::Pause:
            return {QColor(255, 215, 90), QColor(190, 120, 10)};
        case LibraryButton::Stop:
        case LibraryButton::Delete:
            return {QColor(250, 120, 110), QColor(170, 25, 25)};
        case LibraryButton::Add:
            return {QColor(120, 180, 250), QColor(25, 75, 170)};
    }
    // Reached only by a value outside the enumeration, since the switch covers its six names.
    return {Qt::white, Qt::gray};
}

QColor Grey(const QColor& colour) {
    // qGray weights green most and blue least: (250, 120, 110) becomes 163.
    const int level = qGray(colour.rgb());
    return QColor(level, level, level);
}

}  // namespace

QImage LibraryButtonImage(LibraryButton button, bool enabled) {
    QImage image(32, 32, QImage::Format_RGB888);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    ButtonColours colours = ColoursOf(button);
    // Must come before the gradient and the outline pen, which both copy these colours.
    if (!enabled) {
        colours = {Grey(colours.light), Grey(colours.dark)};
    }
    // A glossy disc; its edge is kept off pure black so that only the background turns clear.
    QRadialGradient disc(QPointF(12, 10), 22);
    disc.setColorAt(0, colours.light.lighter(125));
    disc.setColorAt(1, colours.dark);
    painter.setPen(QPen(colours.dark.darker(130), 1));
    painter.setBrush(disc);
    painter.drawEllipse(QRectF(2.5, 2.5, 27, 27));

    const QColor symbol = enabled ? QColor(255, 255, 250) : QColor(235, 235, 235);
    painter.setPen(Qt::NoPen);
    painter.setBrush(symbol);
    switch (button) {
        case LibraryButton::Play: {
            // The triangle's box is off centre to the right, but its centroid, at x = 16.2, is
            // close to the disc's centre, so it looks balanced.
            const QPointF triangle[] = {{12.5, 9}, {12.5, 23}, {23.5, 16}};
            painter.drawPolygon(triangle, 3);
            break;
        }
        case LibraryButton::Pause:
            painter.drawRect(QRectF(10.5, 9.5, 4, 13));
            painter.drawRect(QRectF(17.5, 9.5, 4, 13));
            break;
        case LibraryButton::Resume: {
            painter.drawRect(QRectF(9.5, 9.5, 3, 13));
            const QPointF triangle[] = {{14.5, 9}, {14.5, 23}, {24, 16}};
            painter.drawPolygon(triangle, 3);
            break;
        }
        case LibraryButton::Stop:
            painter.drawRect(QRectF(10.5, 10.5, 11, 11));
            break;
        case LibraryButton::Add:
            painter.drawRect(QRectF(14, 8.5, 4, 15));
            painter.drawRect(QRectF(8.5, 14, 15, 4));
            break;
        case LibraryButton::Delete:
            painter.drawRect(QRectF(8.5, 14, 15, 4));
            break;
    }
    return image;
}

}  // namespace verbamatic::artwork
