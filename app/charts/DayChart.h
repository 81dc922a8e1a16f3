#pragma once

#include <vector>

#include "ChartWidget.h"
#include "ProgressFigures.h"

namespace verbamatic {

// The last days: words heard (the new ones among them in a darker lower part) and reviews as
// bars on the left scale (side by side, or stacked where a day is too narrow for two), the words known in all as a line on the right scale,
// dates under the axis at steps that fit, today shaded.
class CDayChart : public CChartWidget {
    Q_OBJECT

public:
    explicit CDayChart(QWidget* parent = nullptr);
    void SetDays(std::vector<DayFigures> days);
    const std::vector<DayFigures>& Days() const { return m_days; }
    QSize minimumSizeHint() const override;

signals:
    void DoubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QString TipAt(QPoint point, QRect* area) const override;

private:
    std::vector<DayFigures> m_days;
    QRect m_plot;  // as last painted
    double m_slot = 0;
};

}  // namespace verbamatic
