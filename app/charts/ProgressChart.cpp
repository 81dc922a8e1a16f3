/*
 * Paints daily figures as a chart: words heard and reviews as bars against the left scale, known
 * words as a line against the right one. SetDays replaces the data and asks for a repaint, and
 * paintEvent then works out scales, margins and positions afresh from m_days and the widget's
 * size, so no layout is kept between paints. The days are expected oldest first and ending with
 * today, because the right end is labelled as today whatever date the last entry holds. A double
 * click is passed on as a signal.
 */
#include "ProgressChart.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "Texts.h"

namespace verbamatic {

namespace {

const QColor kBarColor(70, 130, 200);
const QColor kReviewColor(90, 170, 90);
const QColor kLineColor(230, 120, 30);
const QColor kGridColor(220, 220, 220);

// A scale's top: the largest value rounded up to 1, 2 or 5 times a power of ten, never 0.
std::int64_t ScaleTop(std::int64_t largest) {
    // Tries 1, 2, 5, then 10, 20, 50 and so on until one is not below the largest value: 37 fails
    // up to 20 and gives 50. A largest value of 0 gives 1, so the caller can divide by the result.
    std::int64_t step = 1;
    for (;;) {
        for (const std::int64_t factor : {1, 2, 5}) {
            if (largest <= step * factor) {
                return step * factor;
            }
        }
        step *= 10;
    }
}

QString DayText(std::int64_t dayStart) {
    // Read in local time, and written without a year or leading zeros, such as 3-7.
    return QDateTime::fromSecsSinceEpoch(dayStart).toString(QStringLiteral("M-d"));
}

}  // namespace

CProgressChart::CProgressChart(QWidget* parent) : QWidget(parent) {
    // Tells Qt not to clear the background first, which obliges paintEvent to cover the whole
    // widget, as its opening fillRect does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CProgressChart::mouseDoubleClickEvent(QMouseEvent* event) {
    emit DoubleClicked();
    event->accept();
}

void CProgressChart::SetDays(std::vector<DayFigures> days) {
    m_days = std::move(days);
    update();
}

void CProgressChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QColor(160, 160, 160));
    // One pixel less each way, because drawRect with a one-pixel pen reaches one pixel past the
    // rectangle's width and height and would lose its right and bottom edges.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    const QFontMetrics metrics(font());
    const int lineHeight = metrics.height();
    std::int64_t mostHeard = 0;
    std::int64_t mostKnown = 0;
    for (const DayFigures& day : m_days) {
        // Words heard and reviews share the left scale, so its top has to cover the larger of the
        // two. Known words get a maximum of their own.
        mostHeard = std::max({mostHeard, day.wordsHeard, day.reviews});
        mostKnown = std::max(mostKnown, day.knownTotal);
    }
    const std::int64_t heardTop = ScaleTop(mostHeard);
    const std::int64_t knownTop = ScaleTop(mostKnown);
    const QString heardTopText = QString::number(heardTop);
    const QString knownTopText = QString::number(knownTop);

    // The plot: scales' numbers left and right, the legend above, the days below.
    const int left = 6 + metrics.horizontalAdvance(heardTopText);
    // Each side margin is as wide as its scale's top number, so the plot narrows as the figures
    // gain digits.
    const int right = width() - 6 - metrics.horizontalAdvance(knownTopText);
    const int top = 4 + lineHeight + 4;
    const int bottom = height() - 4 - lineHeight;
    const QRect plot(QPoint(left, top), QPoint(right, bottom));

    // Legend.
    int x = 6;
    const int legendY = 4;
    painter.fillRect(QRect(x, legendY + lineHeight / 2 - 4, 8, 8), kBarColor);
    x += 12;
    painter.setPen(Qt::black);
    const QString heardLegend = QString::fromUtf8(texts::kChartHeardLegend);
    painter.drawText(QRect(x, legendY, metrics.horizontalAdvance(heardLegend), lineHeight),
                     Qt::AlignVCenter, heardLegend);
    x += metrics.horizontalAdvance(heardLegend) + 14;
    painter.fillRect(QRect(x, legendY + lineHeight / 2 - 4, 8, 8), kReviewColor);
    x += 12;
    const QString reviewLegend = QString::fromUtf8(texts::kChartReviewLegend);
    painter.drawText(QRect(x, legendY, metrics.horizontalAdvance(reviewLegend), lineHeight),
                     Qt::AlignVCenter, reviewLegend);
    x += metrics.horizontalAdvance(reviewLegend) + 14;
    painter.setPen(QPen(kLineColor, 2));
    painter.drawLine(x, legendY + lineHeight / 2, x + 12, legendY + lineHeight / 2);
    x += 16;
    painter.setPen(Qt::black);
    const QString knownLegend = QString::fromUtf8(texts::kChartKnownLegend);
    painter.drawText(QRect(x, legendY, metrics.horizontalAdvance(knownLegend), lineHeight),
                     Qt::AlignVCenter, knownLegend);

    // Grid and scales.
    painter.setPen(kGridColor);
    painter.drawLine(plot.left(), plot.top(), plot.right(), plot.top());
    painter.drawLine(plot.left(), plot.center().y(), plot.right(), plot.center().y());
    painter.setPen(QColor(120, 120, 120));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.setPen(kBarColor.darker(120));
    painter.drawText(QRect(2, plot.top() - lineHeight / 2, left - 4, lineHeight),
                     Qt::AlignRight | Qt::AlignVCenter, heardTopText);
    painter.drawText(QRect(2, plot.bottom() - lineHeight / 2, left - 4, lineHeight),
                     Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0"));
    painter.setPen(kLineColor.darker(120));
    painter.drawText(QRect(right + 2, plot.top() - lineHeight / 2, width() - right - 4, lineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, knownTopText);

    // Without days the frame, legend and grid still show. Going on would divide by zero and read
    // the front of an empty vector.
    if (m_days.empty()) {
        return;
    }
    const double slot = static_cast<double>(plot.width()) / static_cast<double>(m_days.size());
    // The bars take 70 % of the slot and sit centred in it: a 10-pixel slot has 7 pixels of bar
    // and 1.5 free on either side. With very many days the width stops shrinking at one pixel.
    const double barWidth = std::max(1.0, slot * 0.7);
    QPainterPath knownLine;
    for (std::size_t i = 0; i < m_days.size(); ++i) {
        const DayFigures& day = m_days[i];
        const double slotLeft = plot.left() + slot * static_cast<double>(i);
        // Heard and reviewed side by side; a day with one of them gives it the whole width.
        const auto bar = [&](std::int64_t value, double left, double width, const QColor& color) {
            // In proportion to the left scale: 25 on a scale of 50 fills half the plot's height.
            const double height = static_cast<double>(plot.height()) *
                                  static_cast<double>(value) / static_cast<double>(heardTop);
            if (value > 0) {
                painter.fillRect(QRectF(left, plot.bottom() - height, width, height), color);
            }
        };
        const double barsLeft = slotLeft + (slot - barWidth) / 2;
        if (day.reviews > 0 && day.wordsHeard > 0) {
            bar(day.wordsHeard, barsLeft, barWidth / 2, kBarColor);
            bar(day.reviews, barsLeft + barWidth / 2, barWidth / 2, kReviewColor);
        } else {
            // At most one of the two values is above 0 here and bar draws nothing for 0, so
            // neither call covers the other.
            bar(day.wordsHeard, barsLeft, barWidth, kBarColor);
            bar(day.reviews, barsLeft, barWidth, kReviewColor);
        }
        // The middle of the slot, measured up from the bottom against the right scale, so the
        // line's height cannot be compared with the bars'.
        const QPointF point(slotLeft + slot / 2,
                            plot.bottom() - static_cast<double>(plot.height()) *
                                                static_cast<double>(day.knownTotal) /
                                                static_cast<double>(knownTop));
        if (i == 0) {
            knownLine.moveTo(point);
        } else {
            knownLine.lineTo(point);
        }
    }
    // Smoothing is switched on for the slanting line alone; the bars were filled without it.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kLineColor, 2));
    painter.drawPath(knownLine);
    painter.setRenderHint(QPainter::Antialiasing, false);

    painter.setPen(Qt::black);
    painter.drawText(QRect(plot.left(), plot.bottom() + 2, plot.width() / 2, lineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, DayText(m_days.front().dayStart));
    painter.drawText(QRect(plot.center().x(), plot.bottom() + 2, plot.width() / 2, lineHeight),
                     Qt::AlignRight | Qt::AlignVCenter, QString::fromUtf8(texts::kChartToday));
}

}  // namespace verbamatic
