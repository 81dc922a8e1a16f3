/*
 * Paints the share of reviews remembered per day as joined points on a fixed scale of 0 to 100 %,
 * with the target as a dashed line. SetDays stores the figures and queues a repaint; paintEvent
 * lays everything out for the current size and leaves m_plot and m_slot behind. TipAt depends on
 * those two to turn a mouse position into a day, so they have to match what is on the screen.
 * RetentionPercent decides, for the line and the tip alike, whether a day has a figure at all.
 */
#include "RetentionChart.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "ChartAxes.h"
#include "Texts.h"

namespace verbamatic {

namespace {

constexpr int kMargin = 6;
constexpr int kGap = 4;

}  // namespace

CRetentionChart::CRetentionChart(QWidget* parent) : CChartWidget(parent) {
    // Measured once, with the font the widget has at construction.
    setMinimumSize(minimumSizeHint());
}

QSize CRetentionChart::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    return {300, metrics.height() * 5};
}

void CRetentionChart::SetDays(std::vector<DayFigures> days, int targetPercent) {
    m_days = std::move(days);
    // Held within the scale, so that the target's line cannot leave the plot.
    m_target = std::clamp(targetPercent, 0, 100);
    update();
}

void CRetentionChart::paintEvent(QPaintEvent*) {
    BeginPaint();
    QPainter painter(this);
    painter.fillRect(rect(), Paper());
    const QFontMetrics metrics(font());
    const int line = metrics.height();

    // The legend: the days' line and the target's.
    const QString targetText = QString::fromUtf8(texts::kRetentionTargetLegendFormat).arg(m_target);
    const struct {
        Qt::PenStyle style;
        QColor color;
        QString text;
    } legend[] = {{Qt::SolidLine, ReviewColor(), QString::fromUtf8(texts::kRetentionLegend)},
                  {Qt::DashLine, Ink(), targetText}};
    int x = kMargin;
    int y = kMargin;
    for (const auto& item : legend) {
        // The sample line takes 11 pixels and the text starts at 15; the sixteenth leaves the
        // label one pixel more than its measured width.
        const int itemWidth = 16 + metrics.horizontalAdvance(item.text);
        // Wraps only when something already stands on the row. An item wider than the whole widget
        // therefore stays where it is instead of leaving an empty row above it.
        if (x > kMargin && x + itemWidth > width() - kMargin) {
            x = kMargin;
            y += line + 2;
        }
        const int middle = y + line / 2;
        painter.setPen(QPen(item.color, 2, item.style));
        painter.drawLine(x, middle, x + 11, middle);
        painter.setPen(Ink());
        DrawLabel(painter, QRect(x + 15, y, itemWidth - 15, line), Qt::AlignLeft | Qt::AlignVCenter,
                  item.text);
        x += itemWidth + 14;
    }

    // y is the last legend row by now, however many there were. The extra half line is for the
    // topmost scale label, which is centred on its grid line and reaches above the plot.
    const int top = y + line + line / 2 + kGap;
    const int bottom = height() - kMargin - line - kGap;
    const int plotHeight = std::max(1, bottom - top);
    // Allows one step per two text lines of height, so the labels keep apart: 160 pixels at a
    // 16-pixel line make at most 5 steps. In a very low widget it is still 1, never 0.
    const RoundScale scale = RoundScaleFor(100, std::max(1, plotHeight / (line * 2)));
    const int leftWidth = metrics.horizontalAdvance(QStringLiteral("100%"));
    m_plot = QRect(QPoint(kMargin + leftWidth + kGap, top), QPoint(width() - kMargin, bottom));
    const auto yOf = [&](double percent) {
        return m_plot.bottom() - static_cast<double>(m_plot.height()) * percent / 100.0;
    };
    for (std::int64_t mark = 0; mark <= 100; mark += scale.step) {
        const int at = static_cast<int>(yOf(static_cast<double>(mark)));
        painter.setPen(mark == 0 ? Ink() : Faint());
        painter.drawLine(m_plot.left(), at, m_plot.right(), at);
        painter.setPen(Ink());
        DrawLabel(painter, QRect(kMargin, at - line / 2, leftWidth, line),
                  Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1%").arg(mark));
    }
    const int targetAt = static_cast<int>(yOf(m_target));
    painter.setPen(QPen(Ink(), 1, Qt::DashLine));
    painter.drawLine(m_plot.left(), targetAt, m_plot.right(), targetAt);
    // The scale and the target's line stay visible without any days. m_slot is cleared so that no
    // column width from an earlier paint remains for TipAt.
    if (m_days.empty()) {
        m_slot = 0;
        return;
    }

    m_slot = static_cast<double>(m_plot.width()) / static_cast<double>(m_days.size());
    // A day without reviews breaks the line: joining across it would draw days that had none.
    QPainterPath days;
    bool joined = false;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ReviewColor());
    // A third of the slot within limits: a 6-pixel slot gives a radius of 2, a 30-pixel one stops
    // at 3.
    const double dot = std::clamp(m_slot / 3, 1.5, 3.0);
    for (std::size_t i = 0; i < m_days.size(); ++i) {
        const auto percent = RetentionPercent({m_days[i].firstAnswers, m_days[i].remembered});
        if (!percent) {
            joined = false;
            continue;
        }
        // Placed from the counts themselves, so fractions survive: 2 of 3 remembered sits at 66.67
        // %. The division counts on percent being absent when firstAnswers is 0.
        const QPointF point(m_plot.left() + m_slot * (static_cast<double>(i) + 0.5),
                            yOf(static_cast<double>(m_days[i].remembered) * 100.0 /
                                static_cast<double>(m_days[i].firstAnswers)));
        if (joined) {
            days.lineTo(point);
        } else {
            // Starts a new stretch. A day with reviews between two days without adds no line at
            // all, and only its dot shows it.
            days.moveTo(point);
        }
        joined = true;
        painter.drawEllipse(point, dot, dot);
    }
    // With the brush still set, drawPath would fill the area enclosed by the line.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ReviewColor(), 2));
    painter.drawPath(days);
    painter.setRenderHint(QPainter::Antialiasing, false);

    // Dates: as many as fit, never over one another.
    std::vector<std::int64_t> starts;
    starts.reserve(m_days.size());
    int widest = metrics.horizontalAdvance(QStringLiteral("12-30"));
    for (const DayFigures& day : m_days) {
        starts.push_back(day.dayStart);
        widest = std::max(widest, metrics.horizontalAdvance(ShortDate(day.dayStart)));
    }
    // The 12 pixels keep neighbouring dates apart: a 500-pixel plot with dates 38 wide has room
    // for 10.
    const int room = std::max(1, m_plot.width() / (widest + 12));
    int lastRight = -1;
    painter.setPen(Ink());
    const DayColumns columns{m_plot, m_slot, kGap, m_plot.left() - kGap + 1, width() - kMargin};
    for (const std::size_t i : DateLabelDays(starts, room)) {
        // Each label is told where the previous one ended, so the days have to be drawn from left
        // to right.
        lastRight = DrawColumnLabel(painter, columns, i, ShortDate(starts[i]), lastRight);
    }
}

QString CRetentionChart::TipAt(QPoint point, QRect* area) const {
    const std::optional<std::size_t> i =
        ColumnAt({m_plot, m_slot, kGap, 0, 0}, m_days.size(), point, area);
    if (!i) {
        return {};
    }
    const DayFigures& day = m_days[*i];
    // Half a day past the start lies well inside the day, so a clock change of an hour cannot tip
    // the date into the neighbouring one.
    const QString date = QDateTime::fromSecsSinceEpoch(day.dayStart + 12 * 3600)
                             .date()
                             .toString(QStringLiteral("yyyy-M-d"));
    const auto percent = RetentionPercent({day.firstAnswers, day.remembered});
    if (!percent) {
        return QString::fromUtf8(texts::kRetentionTipNoneFormat).arg(date);
    }
    return QString::fromUtf8(texts::kRetentionTipFormat)
        .arg(date)
        .arg(*percent)
        .arg(day.remembered)
        .arg(day.firstAnswers);
}

}  // namespace verbamatic
