#pragma once

#include <vector>

#include "ChartWidget.h"
#include "ReviewLimit.h"

namespace verbamatic {

// The coming days' reviews, today first: what the daily limit lets through each day as bars,
// with what it holds over for later days stacked on them.
class CReviewForecastChart : public CChartWidget {
    Q_OBJECT

public:
    explicit CReviewForecastChart(QWidget* parent = nullptr);
    void SetForecast(std::vector<ForecastDay> days, std::int64_t overdue);
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    QString TipAt(QPoint point, QRect* area) const override;

private:
    std::vector<ForecastDay> m_days;
    std::int64_t m_overdue = 0;
    QRect m_plot;
    double m_slot = 0;
};

}  // namespace verbamatic
