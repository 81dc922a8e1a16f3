#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>

#include "MidnightTimer.h"
#include "ProgressControl.h"
#include "ProgressFigures.h"

namespace Ui {
class ProgressDialog;
}

namespace verbamatic {

// The fourth tab page: today's listening and marks, the days in a row, the words known and new,
// a chart of the last 30 days, each library's position, the two options that use the record,
// and the marks for the word on the show box. Everything is read again from the record while
// the page is shown.
class CProgressDialog : public QWidget {
    Q_OBJECT

public:
    explicit CProgressDialog(IProgressControl& control, QWidget* parent = nullptr);
    ~CProgressDialog() override;

    // Reads the record again, as of `now` (seconds since the epoch; the clock when 0).
    void Refresh(std::int64_t now = 0);
    // The word shown and whether a mark can be undone: the buttons follow.
    void UpdateMarkButtons();
    const ProgressFigures& Figures() const { return m_figures; }
    // What 复习 (N) offers now, within the daily limit.
    std::int64_t OfferedToday() const { return m_offeredToday; }
    CMidnightTimer& Midnight() { return m_midnight; }

signals:
    void ReviewLimitChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::unique_ptr<Ui::ProgressDialog> m_ui;
    IProgressControl& m_control;
    ProgressFigures m_figures;
    std::int64_t m_offeredToday = 0;
    // Today's figures become yesterday's at midnight.
    CMidnightTimer m_midnight;
};

}  // namespace verbamatic
