#pragma once

#include <vector>

#include "ChartWidget.h"
#include "ProgressFigures.h"

namespace verbamatic {

// The last days' retention: each day's share of reviews remembered (a point, joined to the next
// day that had reviews) on a scale of 0 to 100 %, against the retention the schedule aims at as
// a dashed line, dates under the axis. A day without reviews has no point.
class CRetentionChart : public CChartWidget {
    Q_OBJECT

public:
    explicit CRetentionChart(QWidget* parent = nullptr);
    // `targetPercent`: the schedule's desired retention.
    void SetDays(std::vector<DayFigures> days, int targetPercent);
    const std::vector<DayFigures>& Days() const { return m_days; }
    int TargetPercent() const { return m_target; }
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    QString TipAt(QPoint point, QRect* area) const override;

private:
    std::vector<DayFigures> m_days;
    int m_target = 90;
    QRect m_plot;  // as last painted
    double m_slot = 0;
};

}  // namespace verbamatic
