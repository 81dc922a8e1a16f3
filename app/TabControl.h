#pragma once

#include <QTabBar>
#include <QWidget>
#include <vector>

namespace verbamatic {

// A tab strip over a framed client area holding one page per tab. The selected page fills the
// client area less 10 pixels on the left, right and bottom, and starts 10 pixels below the
// selected tab; the other pages are hidden.
class CTabControl : public QWidget {
    Q_OBJECT

public:
    explicit CTabControl(QWidget* parent = nullptr);

    int AddTab(const QString& caption, QWidget* page);
    void SetCurrent(int index);
    int Current() const { return m_bar->currentIndex(); }
    QTabBar* Bar() const { return m_bar; }
    QWidget* Page(int index) const { return m_pages.at(static_cast<std::size_t>(index)); }
    // Where the selected page goes, in this widget's coordinates.
    QRect PageRect() const;

protected:
    // Enter and Esc pressed inside a page end there: they neither hide nor end the window that
    // holds the tabs. The window's own keys work where it has the focus itself.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowSelectedPage();

    QTabBar* m_bar;
    std::vector<QWidget*> m_pages;
};

}  // namespace verbamatic
