#pragma once

#include <QTimer>
#include <QWidget>
#include <cstdint>

#include "MidnightTimer.h"
#include "ProgressControl.h"
#include "ProgressHistory.h"
#include "ProgressReader.h"

class QComboBox;
class QLabel;
class QScrollArea;
class QTreeWidget;

namespace verbamatic {

class CDayChart;
class CRetentionChart;
class CStudyCalendar;
class CReviewForecastChart;

// Where a window kept at `wanted` (its frame's corner and its inside's size) goes on a screen
// whose free area is `area`: no larger than the area leaves room for, with `frame` added for the
// window manager's title and borders, but not under `minimum`; moved in so that it lies inside.
QRect FitIntoScreen(const QRect& wanted, const QRect& area, QSize minimum, QSize frame);

// 学习进度: the progress at full size, in a window of its own that keeps its size and place in
// the settings. It follows the record while it is open, at most a few times a second.
class CProgressWindow : public QWidget {
    Q_OBJECT

public:
    explicit CProgressWindow(IProgressControl& control, QWidget* parent = nullptr);
    ~CProgressWindow() override;

    // Shows the window where it was last, brought to the front.
    void Open();
    // The record changed: read again soon, once for any number of changes in between.
    void RecordChanged();
    // The daily review limit changed: the forecast is counted again from what was read, without
    // the record.
    void ReviewLimitChanged();
    // Has the record read again at once, as of `now` (seconds since the epoch; the clock when
    // 0); the window shows it when it comes.
    void Refresh(std::int64_t now = 0);
    // What the window shows: the last history read, and how many have come.
    const ProgressHistory& History() const { return m_history; }
    int HistoriesShown() const { return m_shown; }
    int ChartDays() const;

    CDayChart& DayChart() { return *m_dayChart; }
    CRetentionChart& RetentionChart() { return *m_retention; }
    // Above the retention chart: the span's figure against the target.
    QLabel& RetentionTitle() { return *m_retentionTitle; }
    CStudyCalendar& Calendar() { return *m_calendar; }
    CReviewForecastChart& Forecast() { return *m_forecast; }
    QTreeWidget& Libraries() { return *m_libraries; }
    QComboBox& ChartSpan() { return *m_span; }
    // The span's figures beside the span's choice.
    QLabel& SpanFigures() { return *m_spanFigures; }
    // The lower half (calendar, forecast, libraries), which scrolls where the window is small.
    QScrollArea& LowerHalf() { return *m_lowerHalf; }
    // "读取中...", until the first history comes.
    bool IsReading() const;
    CMidnightTimer& Midnight() { return m_midnight; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Show(ProgressHistory history);
    // The forecast under the daily review limit as it is now.
    void ApplyReviewLimit();
    void ShowSpan();
    void ShowLibraries();
    void KeepGeometry();
    // Puts the window where the settings keep it, fitted into the screen it is on.
    void PlaceAsKept();

    IProgressControl& m_control;
    ProgressHistory m_history;
    QComboBox* m_span;
    QLabel* m_spanFigures;
    CDayChart* m_dayChart;
    QLabel* m_retentionTitle;
    CRetentionChart* m_retention;
    CStudyCalendar* m_calendar;
    CReviewForecastChart* m_forecast;
    QTreeWidget* m_libraries;
    QLabel* m_problem;
    QLabel* m_reading;
    QWidget* m_figures;  // everything the history fills in
    QScrollArea* m_lowerHalf;
    QTimer m_refreshSoon;
    CMidnightTimer m_midnight;
    int m_shown = 0;
    // Last: gone, and its thread ended, before anything it delivers to.
    std::unique_ptr<CProgressReader> m_reader;
};

}  // namespace verbamatic
