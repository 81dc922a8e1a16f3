/*
 * Paints study days as a grid of shaded squares, one column per week, with month names above and
 * the run lengths and a legend beside it. SetDays derives m_cells from the days, and each cell
 * points back into m_days by index, so the two have to be replaced together. paintEvent fits the
 * squares to the widget and records m_origin and m_pitch. TipAt reverses that arithmetic without
 * the cells, which works only while the first day stands at the top of the first column and no day
 * is skipped.
 */
#include "StudyCalendar.h"

#include <QDateTime>
#include <QPainter>
#include <algorithm>

#include "ChartAxes.h"
#include "Texts.h"

namespace verbamatic {

namespace {

constexpr int kMargin = 6;
constexpr int kGap = 6;
constexpr int kLegendLevels = 5;

// Fills in both numbers and then picks one line of the result. value() gives an empty string where
// the text has no such line, where indexing would be out of range.
QString RunText(int line, const StudyRuns& runs) {
    return QString::fromUtf8(texts::kCalendarRunsFormat)
        .arg(runs.daysInARow)
        .arg(runs.longest)
        .split(QLatin1Char('\n'))
        .value(line);
}

}  // namespace

CStudyCalendar::CStudyCalendar(QWidget* parent) : CChartWidget(parent) {
    setMinimumSize(minimumSizeHint());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QSize CStudyCalendar::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    // Margins, the month row with its gap of 4, and seven rows of 5 pixels. paintEvent subtracts
    // the same amounts, so this height gives a pitch of up to 5, and sizeHint's one of up to 14.
    return {300, 2 * kMargin + metrics.height() + 4 + 7 * 5};
}

QSize CStudyCalendar::sizeHint() const {
    const QFontMetrics metrics(font());
    return {800, 2 * kMargin + metrics.height() + 4 + 7 * 14};
}

void CStudyCalendar::SetDays(std::vector<DayFigures> days, StudyRuns runs) {
    // Has to come before the move, which leaves days without its contents.
    m_cells = CalendarCells(days);
    m_days = std::move(days);
    m_runs = runs;
    update();
}

QColor CStudyCalendar::LevelColor(int level) const {
    if (level == 0) {
        return Faint();
    }
    // From a pale to the full review green.
    const QColor full = ReviewColor().darker(110);
    const QColor paper = Paper();
    // Level 1 gives 0.25, level 2 0.5, level 3 0.75 and level 4 the full colour. Mixing starts
    // from the paper colour, so the pale shades suit a dark background as well.
    const double share = 0.25 + 0.75 * (level - 1) / 3.0;
    return QColor::fromRgbF(paper.redF() + (full.redF() - paper.redF()) * share,
                            paper.greenF() + (full.greenF() - paper.greenF()) * share,
                            paper.blueF() + (full.blueF() - paper.blueF()) * share);
}

void CStudyCalendar::paintEvent(QPaintEvent*) {
    BeginPaint();
    QPainter painter(this);
    painter.fillRect(rect(), Paper());
    const QFontMetrics metrics(font());
    const int line = metrics.height();

    // The runs beside the calendar, with the shades' legend under them.
    const QString runs[] = {RunText(0, m_runs), RunText(1, m_runs)};
    const QString less = QString::fromUtf8(texts::kCalendarLess);
    const QString more = QString::fromUtf8(texts::kCalendarMore);
    const int swatch = std::max(6, line - 4);
    const int legendWidth = metrics.horizontalAdvance(less) + metrics.horizontalAdvance(more) +
                            kLegendLevels * (swatch + 2) + 8;
    // As wide as the widest of the three texts, since the squares get only what this column leaves
    // over.
    const int sideWidth = std::max({metrics.horizontalAdvance(runs[0]),
                                    metrics.horizontalAdvance(runs[1]), legendWidth});
    const int weekdayWidth = metrics.horizontalAdvance(QString::fromUtf8("一")) + 4;
    const int columns = ProgressHistory::kCalendarWeeks;
    const int across =
        (width() - 2 * kMargin - sideWidth - kGap * 3 - weekdayWidth) / columns;
    const int down = (height() - 2 * kMargin - line - 4) / 7;
    // The tighter direction decides, so the squares stay square. The limits keep them visible in a
    // small widget and stop them growing in a large one: at a height of 170 and a 16-pixel line
    // the rows allow 19, which becomes 18.
    m_pitch = std::clamp(std::min(across, down), 3, 18);
    m_origin = QPoint(kMargin + weekdayWidth, kMargin + line + 4);
    // The runs close beside the squares, however wide the window.
    const int sideLeft = std::min(width() - kMargin - sideWidth,
                                  m_origin.x() + columns * m_pitch + kGap * 3);

    // Months over the columns where they begin. Where two would touch the later is left out,
    // except January, which marks the year's turn: the month before it gives way.
    painter.setPen(Ink());
    struct MonthLabel {
        int left;
        int width;
        QString name;
    };
    std::vector<MonthLabel> months;
    for (const CalendarCell& cell : m_cells) {
        const CalendarDay day = CalendarOf(m_days[cell.day].dayStart);
        // The very first day counts as a beginning too, so a month that is already under way at
        // the left edge can be named.
        if (day.day != 1 && cell.day != 0) {
            continue;
        }
        const MonthLabel label{m_origin.x() + cell.column * m_pitch, 0,
                               QStringLiteral("%1月").arg(day.month)};
        const int textWidth = metrics.horizontalAdvance(label.name);
        // Would run into the texts at the side.
        if (label.left + textWidth > sideLeft - kGap) {
            continue;
        }
        // Looks at the last accepted label each time it is called, so it gives a fresh answer
        // after pop_back. A label at 40 that is 20 wide blocks anything starting up to 63; 64 is
        // accepted.
        const auto touches = [&] {
            return !months.empty() &&
                   label.left <= months.back().left + months.back().width - 1 + 4;
        };
        if (touches() && day.month == 1) {
            months.pop_back();
        }
        // Asked again because removing one month may not be enough: January is itself left out if
        // it still touches the one before that.
        if (touches()) {
            continue;
        }
        months.push_back({label.left, textWidth, label.name});
    }
    for (const MonthLabel& label : months) {
        DrawLabel(painter, QRect(label.left, kMargin, label.width, line),
                  Qt::AlignLeft | Qt::AlignVCenter, label.name);
    }
    // Monday, Wednesday and Friday, where the rows are tall enough to name.
    int lastBottom = -1000;
    for (const int row : {0, 2, 4}) {
        const int centre = m_origin.y() + row * m_pitch + m_pitch / 2;
        // Skips a name that would overlap the one drawn above it, as happens when the squares are
        // much smaller than the text.
        if (centre - line / 2 <= lastBottom) {
            continue;
        }
        static const char* const kNames[] = {"一", "二", "三", "四", "五", "六", "日"};
        lastBottom = DrawLabel(painter, QRect(kMargin, centre - line / 2, weekdayWidth - 4, line),
                               Qt::AlignRight | Qt::AlignVCenter, QString::fromUtf8(kNames[row]))
                         .bottom();
    }

    // Two pixels of each pitch stay free as the gap between squares.
    const int square = std::max(2, m_pitch - 2);
    for (const CalendarCell& cell : m_cells) {
        const QRect box(m_origin.x() + cell.column * m_pitch, m_origin.y() + cell.row * m_pitch,
                        square, square);
        painter.fillRect(box, LevelColor(cell.level));
        // The last day is marked. Adding 1 to the index avoids subtracting from an unsigned size.
        // The outline runs just outside the square, in the gap, and hides none of its shade.
        if (cell.day + 1 == m_days.size()) {
            painter.setPen(palette().color(QPalette::Highlight));
            painter.drawRect(box.adjusted(-1, -1, 0, 0));
        }
    }

    painter.setPen(Ink());
    int y = m_origin.y();
    for (const QString& text : runs) {
        DrawLabel(painter, QRect(sideLeft, y, sideWidth, line), Qt::AlignLeft | Qt::AlignVCenter,
                  text);
        y += line + 2;
    }
    y += 4;
    // The legend is dropped when its row would run past the bottom of the widget.
    if (y + line <= height()) {
        int x = sideLeft;
        x = DrawLabel(painter, QRect(x, y, metrics.horizontalAdvance(less), line),
                      Qt::AlignLeft | Qt::AlignVCenter, less)
                .right() + 4;
        for (int level = 0; level < kLegendLevels; ++level) {
            painter.fillRect(QRect(x, y + (line - swatch) / 2, swatch, swatch), LevelColor(level));
            x += swatch + 2;
        }
        DrawLabel(painter, QRect(x + 2, y, metrics.horizontalAdvance(more), line),
                  Qt::AlignLeft | Qt::AlignVCenter, more);
    }
}

QString CStudyCalendar::TipAt(QPoint point, QRect* area) const {
    // The pitch is 0 until the first paint, and dividing by it must not happen. Points left of or
    // above the grid are turned away here because integer division would round small negative
    // offsets to column or row 0.
    if (m_pitch <= 0 || point.x() < m_origin.x() || point.y() < m_origin.y()) {
        return {};
    }
    const int column = (point.x() - m_origin.x()) / m_pitch;
    const int row = (point.y() - m_origin.y()) / m_pitch;
    // Without this check a point below the grid would count as a day of the next column.
    if (row >= 7) {
        return {};
    }
    // Days run down each column in turn: column 2, row 3 is day 17. The last column may be partly
    // filled, hence the test against the number of days.
    const auto index = static_cast<std::size_t>(column * 7 + row);
    if (column >= ProgressHistory::kCalendarWeeks || index >= m_days.size()) {
        return {};
    }
    const DayFigures& day = m_days[index];
    *area = QRect(m_origin.x() + column * m_pitch, m_origin.y() + row * m_pitch, m_pitch, m_pitch);
    return QString::fromUtf8(texts::kCalendarTipFormat)
        .arg(QDateTime::fromSecsSinceEpoch(day.dayStart + 12 * 3600)
                 .date()
                 .toString(QStringLiteral("yyyy-M-d")))
        .arg(ListenedMinutes(day.listenedMs))
        .arg(day.reviews)
        .arg(day.wordsHeard);
}

}  // namespace verbamatic
