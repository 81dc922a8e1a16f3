#pragma once

#include <vector>

#include "ChartWidget.h"
#include "ProgressHistory.h"

namespace verbamatic {

// A year of study days: a square per day, weeks as columns with Monday on top, shaded by minutes
// listened plus reviews, the months named above; the days in a row and the longest run beside.
class CStudyCalendar : public CChartWidget {
    Q_OBJECT

public:
    explicit CStudyCalendar(QWidget* parent = nullptr);
    void SetDays(std::vector<DayFigures> days, StudyRuns runs);
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    QString TipAt(QPoint point, QRect* area) const override;

private:
    QColor LevelColor(int level) const;

    std::vector<DayFigures> m_days;
    std::vector<CalendarCell> m_cells;
    StudyRuns m_runs;
    QPoint m_origin;  // as last painted: the top left square's corner, and the squares' pitch
    int m_pitch = 0;
};

}  // namespace verbamatic
