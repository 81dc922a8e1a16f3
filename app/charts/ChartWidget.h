#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <optional>
#include <vector>

class QPainter;

namespace verbamatic {

// What the progress window's charts share: the system palette's colours, text drawn through one
// call that keeps where each label went (so that a test can check that none overlap), and a
// tooltip for the part of the chart under the mouse.
class CChartWidget : public QWidget {
    Q_OBJECT

public:
    explicit CChartWidget(QWidget* parent = nullptr);
    // Where the last paint put its texts.
    const std::vector<QRect>& TextRects() const { return m_textRects; }

protected:
    bool event(QEvent* event) override;
    // The tooltip for a point, and the area it stays for; empty: none.
    virtual QString TipAt(QPoint point, QRect* area) const = 0;

    void BeginPaint() { m_textRects.clear(); }
    // Draws `text` in `box` and keeps the rectangle it took.
    QRect DrawLabel(QPainter& painter, const QRect& box, int flags, const QString& text);

    // The charts of a column a day: where the plot is, a column's width, and where labels under
    // it may go (their left edge from `lowest`, their right edge up to `highestRight`), `gap`
    // pixels below the plot.
    struct DayColumns {
        QRect plot;
        double slot = 0;
        int gap = 0;
        int lowest = 0;
        int highestRight = 0;
    };
    // A label under column `column` with a tick, centred on the column where the room allows;
    // left out where it would come within 4 pixels of the label before it, whose right edge is
    // `lastRight`. The right edge of the last label drawn, this one or that one.
    int DrawColumnLabel(QPainter& painter, const DayColumns& columns, std::size_t column,
                        const QString& text, int lastRight);
    // The column of `count` under `point` (in the plot, or on the labels just below it), and the
    // area its tooltip stays for.
    static std::optional<std::size_t> ColumnAt(const DayColumns& columns, std::size_t count,
                                               QPoint point, QRect* area);

    QColor Ink() const;
    QColor Faint() const;      // grid lines
    QColor Paper() const;      // the chart's ground
    static QColor HeardColor();
    static QColor NewWordColor();  // a darker shade of HeardColor: a part of those words
    static QColor ReviewColor();
    static QColor KnownColor();
    static QColor HeldOverColor();

private:
    std::vector<QRect> m_textRects;
};

// "12-16", or "2027-1-1" where the year changes.
QString ShortDate(std::int64_t dayStart);

}  // namespace verbamatic
