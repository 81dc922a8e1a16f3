#include "TabControl.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionTabWidgetFrame>

namespace verbamatic {

CTabControl::CTabControl(QWidget* parent) : QWidget(parent), m_bar(new QTabBar(this)) {
    m_bar->setDrawBase(false);
    m_bar->setExpanding(false);
    // Tabs as tall as the platform the forms were laid out for: the pages start 10 pixels
    // below them and need the height their forms give them. CJK fonts' tall line boxes would
    // otherwise push the bottom of each page out of sight.
    m_bar->setStyleSheet(QStringLiteral(
        "QTabBar::tab { height: 19px; padding: 0px 9px; border: 1px solid #9a9a9a;"
        " border-bottom: none; border-top-left-radius: 2px; border-top-right-radius: 2px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4f4f4, stop:1 #dedede);"
        " margin-right: -1px; }"
        "QTabBar::tab:selected { background: #fbfbfb; margin-bottom: -1px; }"
        "QTabBar::tab:!selected { margin-top: 2px; }"));
    connect(m_bar, &QTabBar::currentChanged, this, [this] { ShowSelectedPage(); });
}

bool CTabControl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
            key->key() == Qt::Key_Escape) {
            event->accept();
            return true;  // a key the page's own controls left: it goes no further
        }
    }
    return QWidget::eventFilter(watched, event);
}

int CTabControl::AddTab(const QString& caption, QWidget* page) {
    page->setParent(this);
    page->hide();
    page->installEventFilter(this);
    m_pages.push_back(page);
    const int index = m_bar->addTab(caption);
    m_bar->resize(m_bar->sizeHint());
    return index;
}

void CTabControl::SetCurrent(int index) {
    if (index == m_bar->currentIndex()) {
        ShowSelectedPage();
    } else {
        m_bar->setCurrentIndex(index);
    }
}

QRect CTabControl::PageRect() const {
    const QRect item = m_bar->tabRect(m_bar->currentIndex()).translated(m_bar->pos());
    const QRect client = rect();
    // Right and bottom are exclusive: the page ends 10 pixels before the client's far edges.
    const int left = client.left() + 10;
    const int top = item.bottom() + 1 + client.top() + 10;
    const int right = client.right() + 1 - 10;
    const int bottom = client.bottom() + 1 - 10;
    return QRect(left, top, right - left, bottom - top);
}

void CTabControl::ShowSelectedPage() {
    const int selected = m_bar->currentIndex();
    if (selected < 0) {
        return;
    }
    for (int i = 0; i < static_cast<int>(m_pages.size()); ++i) {
        if (i != selected) {
            m_pages[static_cast<std::size_t>(i)]->hide();
        }
    }
    QWidget* page = Page(selected);
    page->setGeometry(PageRect());
    page->show();
    page->repaint();
}

void CTabControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.rect = rect().adjusted(0, m_bar->height() - 1, 0, 0);
    frame.shape = QTabBar::RoundedNorth;
    frame.tabBarSize = m_bar->size();
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}

void CTabControl::resizeEvent(QResizeEvent*) {
    if (m_bar->currentIndex() >= 0) {
        Page(m_bar->currentIndex())->setGeometry(PageRect());
    }
}

}  // namespace verbamatic
