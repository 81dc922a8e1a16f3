#pragma once

#include <QWidget>
#include <vector>

#include "ProgressFigures.h"

namespace verbamatic {

// The last days at a glance: the words heard each day as bars (scale on the left), the words
// known in total as a line (scale on the right), a legend on top, and the first and last day
// under the bars.
class CProgressChart : public QWidget {
    Q_OBJECT

public:
    explicit CProgressChart(QWidget* parent = nullptr);
    void SetDays(std::vector<DayFigures> days);
    const std::vector<DayFigures>& Days() const { return m_days; }

signals:
    void DoubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::vector<DayFigures> m_days;
};

}  // namespace verbamatic
