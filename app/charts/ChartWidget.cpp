/*
 * Turns a tooltip request into a question to the derived chart's TipAt, and gives charts their
 * label drawing, column hit test and colours. DrawColumnLabel and ColumnAt both work from a
 * DayColumns, so a label and a tooltip agree on where a column lies. DrawLabel adds to a list of
 * rectangles that BeginPaint empties, so a paint has to call BeginPaint before its first label.
 */
#include "ChartWidget.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

namespace verbamatic {

CChartWidget::CChartWidget(QWidget* parent) : QWidget(parent) {
    // Qt no longer clears the background with this set, so a derived paintEvent must fill the
    // whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
}

bool CChartWidget::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        QRect area;
        const QString tip = TipAt(help->pos(), &area);
        if (tip.isEmpty()) {
            QToolTip::hideText();
            // Left unaccepted, the request can go on to the parent widget.
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, this, area);
        }
        return true;
    }
    return QWidget::event(event);
}

QRect CChartWidget::DrawLabel(QPainter& painter, const QRect& box, int flags, const QString& text) {
    QRect taken;
    painter.drawText(box, flags, text, &taken);
    m_textRects.push_back(taken);
    return taken;
}

int CChartWidget::DrawColumnLabel(QPainter& painter, const DayColumns& columns, std::size_t column,
                                  const QString& text, int lastRight) {
    const QFontMetrics metrics = painter.fontMetrics();
    const int textWidth = metrics.horizontalAdvance(text);
    const int centre =
        columns.plot.left() + static_cast<int>(columns.slot * (static_cast<double>(column) + 0.5));
    // The left limit is applied last, so it wins when the text is wider than the room.
    const int left = std::max(columns.lowest,
                              std::min(centre - textWidth / 2, columns.highestRight - textWidth));
    // With lastRight 50, a label starting at 54 is dropped and one at 55 is drawn. Returning
    // lastRight unchanged keeps the next comparison against a label really drawn.
    if (left <= lastRight + 4) {
        return lastRight;
    }
    painter.drawLine(centre, columns.plot.bottom(), centre, columns.plot.bottom() + 3);
    return DrawLabel(painter,
                     QRect(left, columns.plot.bottom() + columns.gap, textWidth, metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text)
        .right();
}

std::optional<std::size_t> CChartWidget::ColumnAt(const DayColumns& columns, std::size_t count,
                                                  QPoint point, QRect* area) {
    const QRect& plot = columns.plot;
    // An empty chart or a zero slot leaves here, before the division by slot.
    if (count == 0 || columns.slot <= 0 || point.x() < plot.left() || point.x() > plot.right() ||
        point.y() < plot.top() || point.y() > plot.bottom() + 20) {
        return std::nullopt;
    }
    // With slot 2.5, a point 7 pixels into the plot gives 2.8, so column 2.
    const auto i = std::min(count - 1, static_cast<std::size_t>((point.x() - plot.left()) / columns.slot));
    *area = QRect(plot.left() + static_cast<int>(columns.slot * static_cast<double>(i)), plot.top(),
                  std::max(1, static_cast<int>(columns.slot)), plot.height());
    return i;
}

QColor CChartWidget::Ink() const {
    return palette().color(QPalette::Text);
}

QColor CChartWidget::Faint() const {
    QColor grid = palette().color(QPalette::Text);
    grid.setAlpha(40);
    return grid;
}

QColor CChartWidget::Paper() const {
    return palette().color(QPalette::Base);
}

// Hues that read on light and dark grounds alike.
QColor CChartWidget::HeardColor() {
    return QColor(66, 133, 214);
}

QColor CChartWidget::NewWordColor() {
    return QColor(30, 80, 150);
}

QColor CChartWidget::ReviewColor() {
    return QColor(76, 175, 80);
}

QColor CChartWidget::KnownColor() {
    return QColor(235, 125, 30);
}

QColor CChartWidget::HeldOverColor() {
    return QColor(229, 115, 115);
}

QString ShortDate(std::int64_t dayStart) {
    // Twelve hours into the day, a shift of an hour or so still gives the same date.
    const QDate date = QDateTime::fromSecsSinceEpoch(dayStart + 12 * 3600).date();
    return date.month() == 1 && date.day() == 1
               ? date.toString(QStringLiteral("yyyy-M-d"))
               : date.toString(QStringLiteral("M-d"));
}

}  // namespace verbamatic
