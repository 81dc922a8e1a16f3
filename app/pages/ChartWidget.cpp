/*
 * Gives chart widgets their common ground: tooltips by position, labels that remember where they
 * were drawn, palette and series colours, and short dates. The tips come from TipAt, which is
 * given the mouse position and an area to fill in.
 */
#include "ChartWidget.h"

#include <QDateTime>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace verbamatic {

CChartWidget::CChartWidget(QWidget* parent) : QWidget(parent) {
    // Qt no longer clears the background, so painting must cover the whole widget.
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
            event->ignore();
        } else {
            // The tip goes away once the mouse leaves area.
            QToolTip::showText(help->globalPos(), tip, this, area);
        }
        return true;
    }
    return QWidget::event(event);
}

QRect CChartWidget::DrawLabel(QPainter& painter, const QRect& box, int flags, const QString& text) {
    QRect taken;
    painter.drawText(box, flags, text, &taken);
    // The rectangle really taken by the text is kept, not the box asked for.
    m_textRects.push_back(taken);
    return taken;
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
    // Noon, not midnight, so that a clock change of an hour cannot shift the date.
    const QDate date = QDateTime::fromSecsSinceEpoch(dayStart + 12 * 3600).date();
    return date.month() == 1 && date.day() == 1
               ? date.toString(QStringLiteral("yyyy-M-d"))
               : date.toString(QStringLiteral("M-d"));
}

}  // namespace verbamatic
