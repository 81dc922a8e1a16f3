/*
 * Draws a day-by-day chart: bars for words heard and reviews against the left scale, and a line
 * for the known total against the right one. SetDays stores the figures and asks for a repaint;
 * paintEvent then works downwards from the legend, whose height decides where the plot begins. The
 * paint leaves the plot rectangle and slot width in m_plot and m_slot, and TipAt uses them to find
 * the day under the mouse. The last day in the list is taken to be today.
 */
#include "DayChart.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "ChartAxes.h"
#include "Texts.h"

namespace verbamatic {

namespace {

constexpr int kMargin = 6;
constexpr int kGap = 4;

// With `line` set, the key is a short stroke like the known total's; otherwise it is a filled
// square like the bars.
struct LegendItem {
    QColor color;
    bool line;
    QString text;
};

}  // namespace

CDayChart::CDayChart(QWidget* parent) : CChartWidget(parent) {
    setMinimumSize(minimumSizeHint());
}

QSize CDayChart::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    return {300, metrics.height() * 6};
}

// The days must come oldest first, ending with today, since the paint shades the last slot. m_plot
// and m_slot keep their old values until the repaint.
void CDayChart::SetDays(std::vector<DayFigures> days) {
    m_days = std::move(days);
    update();
}

void CDayChart::mouseDoubleClickEvent(QMouseEvent* event) {
    emit DoubleClicked();
    event->accept();
}

void CDayChart::paintEvent(QPaintEvent*) {
    BeginPaint();
    QPainter painter(this);
    painter.fillRect(rect(), Paper());
    const QFontMetrics metrics(font());
    const int line = metrics.height();

    // The legend, flowing onto a second row where the chart is narrow.
    const LegendItem legend[] = {
        {HeardColor(), false, QString::fromUtf8(texts::kChartHeardLegend)},
        {NewWordColor(), false, QString::fromUtf8(texts::kChartNewLegend)},
        {ReviewColor(), false, QString::fromUtf8(texts::kChartReviewLegend)},
        {KnownColor(), true, QString::fromUtf8(texts::kChartKnownLegendRight)},
        {palette().color(QPalette::Highlight).lighter(150), false, QString::fromUtf8(texts::kChartToday)},
    };
    int x = kMargin;
    int y = kMargin;
    for (const LegendItem& item : legend) {
        // The text starts 15 pixels in, after the key, which leaves one spare pixel in the 16.
        const int itemWidth = 16 + metrics.horizontalAdvance(item.text);
        // The first item of a row never wraps, or an item wider than the chart would leave an
        // empty row above it.
        if (x > kMargin && x + itemWidth > width() - kMargin) {
            x = kMargin;
            y += line + 2;
        }
        const int middle = y + line / 2;
        if (item.line) {
            painter.setPen(QPen(item.color, 2));
            painter.drawLine(x, middle, x + 11, middle);
        } else {
            painter.fillRect(QRect(x + 1, middle - 5, 10, 10), item.color);
        }
        painter.setPen(Ink());
        DrawLabel(painter, QRect(x + 15, y, itemWidth - 15, line), Qt::AlignLeft | Qt::AlignVCenter,
                  item.text);
        x += itemWidth + 14;
    }

    // The extra half line makes room for the top mark's number, which is centred on the plot's
    // upper edge. With a line of 16 and one legend row, top is 6 + 16 + 8 + 4 = 34, and that
    // number starts at 26, below the legend's end at 22.
    const int top = y + line + line / 2 + kGap;
    // Keeps one line of text free under the plot for the dates.
    const int bottom = height() - kMargin - line - kGap;
    const int plotHeight = std::max(1, bottom - top);
    // Allows two text heights to a step, so that the scale's numbers stay apart: a plot of 160
    // with a line of 16 gets at most 5 steps.
    const int maxSteps = std::max(1, plotHeight / (line * 2));
    // Under 8 whole pixels a day, bars go on top of each other instead of side by side. At a width
    // of 600, 75 days give 8 and stay side by side; 76 give 7 and are stacked.
    const bool stacked = !m_days.empty() && width() / static_cast<int>(m_days.size()) < 8;
    std::int64_t mostCounted = 0;
    std::int64_t mostKnown = 0;
    for (const DayFigures& day : m_days) {
        // The scale must reach the tallest bar as drawn: 30 heard and 20 reviews need 50 when
        // stacked, but 30 side by side.
        mostCounted = std::max(mostCounted, stacked ? day.wordsHeard + day.reviews
                                                    : std::max(day.wordsHeard, day.reviews));
        mostKnown = std::max(mostKnown, day.knownTotal);
    }
    // The two scales are separate, so a large known total does not flatten the daily bars. Both
    // need a top and a step above zero, as yOf divides by the one and the mark loops advance by
    // the other.
    const RoundScale counted = RoundScaleFor(mostCounted, maxSteps);
    const RoundScale known = RoundScaleFor(mostKnown, maxSteps);
    // The top mark has the most digits, so its width serves for the whole column of numbers.
    const int leftWidth = metrics.horizontalAdvance(QString::number(counted.top));
    const int rightWidth = metrics.horizontalAdvance(QString::number(known.top));
    m_plot = QRect(QPoint(kMargin + leftWidth + kGap, top),
                   QPoint(width() - kMargin - rightWidth - kGap, bottom));
    // Pixels grow downwards, so values are taken off the bottom edge: with bottom 199, height 100
    // and a scale top of 50, the value 10 lands at 179.
    const auto yOf = [&](std::int64_t value, const RoundScale& scale) {
        return m_plot.bottom() - static_cast<double>(m_plot.height()) * static_cast<double>(value) /
                                     static_cast<double>(scale.top);
    };

    // Grid and both scales' marks.
    for (std::int64_t mark = 0; mark <= counted.top; mark += counted.step) {
        const int at = static_cast<int>(yOf(mark, counted));
        painter.setPen(mark == 0 ? Ink() : Faint());
        painter.drawLine(m_plot.left(), at, m_plot.right(), at);
        painter.setPen(Ink());
        DrawLabel(painter, QRect(kMargin, at - line / 2, leftWidth, line),
                  Qt::AlignRight | Qt::AlignVCenter, QString::number(mark));
    }
    // The numbers share the known line's hue to show which scale it follows. They get no grid
    // lines, since their steps need not meet those of the left scale.
    painter.setPen(KnownColor().darker(130));
    for (std::int64_t mark = 0; mark <= known.top; mark += known.step) {
        const int at = static_cast<int>(yOf(mark, known));
        DrawLabel(painter, QRect(m_plot.right() + kGap, at - line / 2, rightWidth, line),
                  Qt::AlignLeft | Qt::AlignVCenter, QString::number(mark));
    }
    if (m_days.empty()) {
        // A zero slot makes ColumnAt find no column, so an empty chart has no tooltip.
        m_slot = 0;
        return;
    }

    // Kept as a fraction, so that rounding does not add up across many days.
    m_slot = static_cast<double>(m_plot.width()) / static_cast<double>(m_days.size());
    // Today.
    QColor todayShade = palette().color(QPalette::Highlight);
    // Translucent, so the grid lines already drawn show through; the bars are painted over it
    // afterwards.
    todayShade.setAlpha(50);
    painter.fillRect(QRectF(m_plot.left() + m_slot * static_cast<double>(m_days.size() - 1),
                            m_plot.top(), m_slot, m_plot.height()),
                     todayShade);

    // A slot of 20 gives 16 pixels for two bars of 8, with 2 left free on either side. Very narrow
    // slots still get a bar one pixel wide.
    const double barWidth = std::max(1.0, m_slot * (stacked ? 0.9 : 0.8));
    QPainterPath knownLine;
    for (std::size_t i = 0; i < m_days.size(); ++i) {
        const DayFigures& day = m_days[i];
        const double slotLeft = m_plot.left() + m_slot * static_cast<double>(i);
        const double barsLeft = slotLeft + (m_slot - barWidth) / 2;
        // Paints `value` units upwards from `from`, which is how one part sits on another; zero or
        // less paints nothing.
        const auto bar = [&](double left, double barWide, std::int64_t from, std::int64_t value,
                             const QColor& color) {
            if (value > 0) {
                const double low = yOf(from, counted);
                const double high = yOf(from + value, counted);
                painter.fillRect(QRectF(left, high, barWide, low - high), color);
            }
        };
        // The day's new words are the lower part of its words heard, beside its reviews.
        const std::int64_t fresh = std::min(day.newWords, day.wordsHeard);
        // With 30 heard, 10 of them new, and 20 reviews, the stack runs 0 to 10 new, 10 to 30
        // heard and 30 to 50 reviews.
        if (stacked) {
            bar(barsLeft, barWidth, 0, fresh, NewWordColor());
            bar(barsLeft, barWidth, fresh, day.wordsHeard - fresh, HeardColor());
            bar(barsLeft, barWidth, day.wordsHeard, day.reviews, ReviewColor());
        } else {
            bar(barsLeft, barWidth / 2, 0, fresh, NewWordColor());
            bar(barsLeft, barWidth / 2, fresh, day.wordsHeard - fresh, HeardColor());
            bar(barsLeft + barWidth / 2, barWidth / 2, 0, day.reviews, ReviewColor());
        }
        const QPointF point(slotLeft + m_slot / 2, yOf(day.knownTotal, known));
        // Without this moveTo the line would start from the widget's corner.
        if (i == 0) {
            knownLine.moveTo(point);
        } else {
            knownLine.lineTo(point);
        }
    }
    // Smoothing is on for the sloping line alone, which is drawn after the bars so that they do
    // not hide it.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(KnownColor(), 2));
    painter.drawPath(knownLine);
    painter.setRenderHint(QPainter::Antialiasing, false);

    // Dates: as many as fit, never over one another.
    std::vector<std::int64_t> starts;
    starts.reserve(m_days.size());
    int widest = 0;
    for (const DayFigures& day : m_days) {
        starts.push_back(day.dayStart);
    }
    // Spaced for the widest date shown (the first of a year carries its year).
    for (const std::int64_t start : starts) {
        widest = std::max(widest, metrics.horizontalAdvance(ShortDate(start)));
    }
    // A floor for the spacing, so that a run of short dates is not packed more tightly than
    // two-digit ones.
    widest = std::max(widest, metrics.horizontalAdvance(QStringLiteral("12-30")));
    // A plot of 600 with dates 38 wide has room for 12 labels, at 50 pixels each.
    const int room = std::max(1, m_plot.width() / (widest + 12));
    int lastRight = -1;
    painter.setPen(Ink());
    // Between the scales' own numbers.
    const DayColumns columns{m_plot, m_slot, kGap, m_plot.left() - kGap + 1,
                               m_plot.right() + kGap - 1};
    for (const std::size_t i : DateLabelDays(starts, room)) {
        // Passing lastRight along lets DrawColumnLabel still drop a date that comes too close to
        // the one before, for instance after being pushed in from an edge.
        lastRight = DrawColumnLabel(painter, columns, i, ShortDate(starts[i]), lastRight);
    }
}

QString CDayChart::TipAt(QPoint point, QRect* area) const {
    const std::optional<std::size_t> i =
        ColumnAt({m_plot, m_slot, kGap, 0, 0}, m_days.size(), point, area);
    if (!i) {
        return {};
    }
    const DayFigures& day = m_days[*i];
    // The arguments fill the text's numbered places in order: date, heard, reviews, known, new. A
    // changed text must keep to that order.
    return QString::fromUtf8(texts::kChartTipFormat)
        .arg(QDateTime::fromSecsSinceEpoch(day.dayStart + 12 * 3600).date().toString(QStringLiteral("yyyy-M-d")))
        .arg(day.wordsHeard)
        .arg(day.reviews)
        .arg(day.knownTotal)
        .arg(day.newWords);
}

}  // namespace verbamatic
