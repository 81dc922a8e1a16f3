/*
 * Paints the coming days' reviews as stacked bars, the offered ones below and those held over on
 * top, under a summary of today's figures. SetForecast takes the days with today first, an order
 * that the summary, the first date label and the bars all rely on. paintEvent chooses the scale
 * from the tallest stack and stores m_plot and m_slot, which TipAt later uses to find the day
 * under the mouse. The overdue count belongs to no bar and appears in the summary alone.
 */
#include "ReviewForecastChart.h"

#include <QDateTime>
#include <QPainter>
#include <algorithm>

#include "ChartAxes.h"
#include "Texts.h"

namespace verbamatic {

namespace {

constexpr int kMargin = 6;
constexpr int kGap = 4;

}  // namespace

CReviewForecastChart::CReviewForecastChart(QWidget* parent) : CChartWidget(parent) {
    // The virtual call resolves to this class's own version, even when a derived class is being
    // built.
    setMinimumSize(minimumSizeHint());
}

QSize CReviewForecastChart::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    return {300, metrics.height() * 5};
}

void CReviewForecastChart::SetForecast(std::vector<ForecastDay> days, std::int64_t overdue) {
    m_days = std::move(days);
    m_overdue = overdue;
    update();
}

void CReviewForecastChart::paintEvent(QPaintEvent*) {
    BeginPaint();
    QPainter painter(this);
    painter.fillRect(rect(), Paper());
    const QFontMetrics metrics(font());
    const int line = metrics.height();

    // Today's line, then the legend (on a row of its own where they do not fit side by side).
    const ForecastDay today = m_days.empty() ? ForecastDay{} : m_days.front();
    const QString summary = QString::fromUtf8(texts::kForecastTodayFormat)
                                .arg(today.due)
                                .arg(m_overdue)
                                .arg(today.offered);
    painter.setPen(Ink());
    int y = kMargin;
    const QRect summaryBox = DrawLabel(
        painter, QRect(kMargin, y, metrics.horizontalAdvance(summary), line),
        Qt::AlignLeft | Qt::AlignVCenter, summary);
    const struct {
        QColor color;
        QString text;
    } legend[] = {{ReviewColor(), QString::fromUtf8(texts::kForecastOffered)},
                  {HeldOverColor(), QString::fromUtf8(texts::kForecastHeldOver)}};
    // Starts after the box the summary was really drawn in, as DrawLabel returned it.
    int x = summaryBox.right() + 20;
    for (const auto& item : legend) {
        const int itemWidth = 15 + metrics.horizontalAdvance(item.text);
        // In a 300-pixel widget with the summary ending at 200, an 80-pixel item would run from
        // 220 to 300, past the limit of 294, and so begins the next row at 6.
        if (x + itemWidth > width() - kMargin) {
            x = kMargin;
            y += line + 2;
        }
        painter.fillRect(QRect(x + 1, y + line / 2 - 5, 10, 10), item.color);
        painter.setPen(Ink());
        DrawLabel(painter, QRect(x + 15, y, itemWidth - 15, line), Qt::AlignLeft | Qt::AlignVCenter,
                  item.text);
        x += itemWidth + 14;
    }

    // Counted from the last legend row, with half a line more for the top scale label, which is
    // centred on its grid line.
    const int top = y + line + line / 2 + kGap;
    const int bottom = height() - kMargin - line - kGap;
    // The height may come out negative in a very low widget; at least one step is asked for even
    // then.
    const int maxSteps = std::max(1, (bottom - top) / (line * 2));
    std::int64_t most = 0;
    for (const ForecastDay& day : m_days) {
        // The sum, not the larger of the two, because the parts are stacked and the whole bar has
        // to fit under the scale's top.
        most = std::max(most, day.offered + day.heldOver);
    }
    const RoundScale scale = RoundScaleFor(most, maxSteps);
    const int leftWidth = metrics.horizontalAdvance(QString::number(scale.top));
    // The lower corner is kept below the upper one, so the plot has a positive height even where
    // the text leaves no room for it.
    m_plot = QRect(QPoint(kMargin + leftWidth + kGap, top),
                   QPoint(width() - kMargin - kGap, std::max(top + 1, bottom)));
    // Maps a count to a y position, with 0 at the plot's bottom. It counts on scale.top being
    // above 0 also when no day has any reviews.
    const auto yOf = [&](std::int64_t value) {
        return m_plot.bottom() - static_cast<double>(m_plot.height()) * static_cast<double>(value) /
                                     static_cast<double>(scale.top);
    };
    for (std::int64_t mark = 0; mark <= scale.top; mark += scale.step) {
        const int at = static_cast<int>(yOf(mark));
        painter.setPen(mark == 0 ? Ink() : Faint());
        painter.drawLine(m_plot.left(), at, m_plot.right(), at);
        painter.setPen(Ink());
        DrawLabel(painter, QRect(kMargin, at - line / 2, leftWidth, line),
                  Qt::AlignRight | Qt::AlignVCenter, QString::number(mark));
    }
    if (m_days.empty()) {
        m_slot = 0;
        return;
    }
    m_slot = static_cast<double>(m_plot.width()) / static_cast<double>(m_days.size());
    // Three quarters of the slot, the rest shared between both sides, and never thinner than a
    // pixel.
    const double barWidth = std::max(1.0, m_slot * 0.75);
    for (std::size_t i = 0; i < m_days.size(); ++i) {
        const ForecastDay& day = m_days[i];
        const double left = m_plot.left() + m_slot * static_cast<double>(i) + (m_slot - barWidth) / 2;
        const double offeredTop = yOf(day.offered);
        // The upper part begins where the lower one ends. With 30 offered, 10 held over, a top of
        // 50 and a height of 200, the bar reaches 120 pixels up and the held part fills from there
        // to 160.
        const double heldTop = yOf(day.offered + day.heldOver);
        painter.fillRect(QRectF(left, offeredTop, barWidth, m_plot.bottom() - offeredTop),
                         ReviewColor());
        painter.fillRect(QRectF(left, heldTop, barWidth, offeredTop - heldTop), HeldOverColor());
    }

    // Today by name, then dates every few days as they fit.
    std::vector<std::int64_t> starts;
    for (const ForecastDay& day : m_days) {
        starts.push_back(day.dayStart);
    }
    // Spaced for the widest date shown (the first of a year carries its year), so that none of
    // them has to be left out for lack of room.
    int widest = std::max(metrics.horizontalAdvance(QStringLiteral("12-30")),
                          metrics.horizontalAdvance(QString::fromUtf8(texts::kChartToday)));
    for (const std::int64_t start : starts) {
        widest = std::max(widest, metrics.horizontalAdvance(ShortDate(start)));
    }
    const int room = std::max(1, m_plot.width() / (widest + 12));
    // Today is named whatever the room; the loop below adds the other days.
    std::vector<std::size_t> named{0};
    // Days per label, rounded up: 30 days with room for 8 give 4, and the first listed step not
    // below that is 5, so days 0, 5, 10 up to 25 are named. Where more than 15 would be needed no
    // step matches, and today stands alone.
    const std::size_t every = (m_days.size() + static_cast<std::size_t>(room) - 1) /
                              static_cast<std::size_t>(room);
    for (const std::size_t step : {std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{7},
                                   std::size_t{10}, std::size_t{15}}) {
        if (step >= every) {
            for (std::size_t i = step; i < m_days.size(); i += step) {
                named.push_back(i);
            }
            break;
        }
    }
    // Far enough left that no earlier label can be in the way of the first.
    int lastRight = -1000;
    painter.setPen(Ink());
    const DayColumns columns{m_plot, m_slot, kGap, m_plot.left() - kGap + 1, width() - kMargin};
    for (const std::size_t i : named) {
        const QString text = i == 0 ? QString::fromUtf8(texts::kChartToday) : ShortDate(starts[i]);
        lastRight = DrawColumnLabel(painter, columns, i, text, lastRight);
    }
}

QString CReviewForecastChart::TipAt(QPoint point, QRect* area) const {
    // Searches the layout of the last paint, so the answer fits the bars the user sees. ColumnAt
    // is also handed the area to fill in.
    const std::optional<std::size_t> i =
        ColumnAt({m_plot, m_slot, kGap, 0, 0}, m_days.size(), point, area);
    if (!i) {
        return {};
    }
    const ForecastDay& day = m_days[*i];
    // The arguments fill the format's markers from the lowest number up, so their order here has
    // to follow the text's numbering. Noon is used for the date, which keeps an hour's clock
    // change from shifting it.
    return QString::fromUtf8(texts::kForecastTipFormat)
        .arg(QDateTime::fromSecsSinceEpoch(day.dayStart + 12 * 3600).date().toString(QStringLiteral("yyyy-M-d")))
        .arg(day.due)
        .arg(day.offered)
        .arg(day.heldOver);
}

}  // namespace verbamatic
