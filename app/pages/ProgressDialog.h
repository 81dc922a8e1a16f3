#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>

#include "MidnightTimer.h"
#include "ProgressControl.h"
#include "ProgressFigures.h"
#include "RecordReader.h"

namespace Ui {
class ProgressDialog;
}

namespace verbamatic {

// The fourth tab page: today's listening and marks, the days in a row, the words known and new,
// a chart of the last 30 days, each library's position, the two options that use the record,
// and the marks for the word on the show box. Everything is read again from the record while
// the page is shown, on a reader of its own: a long history never holds the window up, and
// "读取中..." stands until the first figures come.
class CProgressDialog : public QWidget {
    Q_OBJECT

public:
    explicit CProgressDialog(IProgressControl& control, QWidget* parent = nullptr);
    ~CProgressDialog() override;

    // Has the record read again, as of `now` (seconds since the epoch; the clock when 0); the
    // page shows the figures when they come.
    void Refresh(std::int64_t now = 0);
    // A read asked for has not come yet.
    bool IsReading() const { return m_answered < m_asked; }
    // How many reads have come and been shown.
    int FiguresShown() const { return m_shown; }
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
    void Show(int asked, ProgressFigures figures);
    void ShowReading();
    // 复习 (N) and today's due: what the daily limit changes.
    void ShowOffered();
    void DisableReviewIf(bool nothingOffered);

    std::unique_ptr<Ui::ProgressDialog> m_ui;
    IProgressControl& m_control;
    ProgressFigures m_figures;
    std::int64_t m_offeredToday = 0;
    // Today's figures become yesterday's at midnight.
    CMidnightTimer m_midnight;
    int m_asked = 0;
    int m_answered = 0;
    int m_shown = 0;
    // Last: gone, and its thread ended, before anything it delivers to.
    std::unique_ptr<CRecordReader> m_reader;
};

}  // namespace verbamatic
