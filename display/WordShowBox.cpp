#include "WordShowBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace verbamatic {

namespace {

constexpr int kGrip = 4;  // pixels at the edges that resize rather than move
constexpr int kMinimumWidth = 40;
constexpr int kMinimumHeight = 12;

}  // namespace

CWordShowBox::CWordShowBox(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Verbamatic - word"));
    setMouseTracking(true);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(kInitialWidth, kInitialHeight);
}

void CWordShowBox::SetStyle(const ShowBoxStyle& style) {
    m_style = style;
    update();
}

void CWordShowBox::ShowWord(std::string word, std::string phonetic, std::string meaning) {
    m_content.word = std::move(word);
    m_content.phonetic = std::move(phonetic);
    m_content.meaning = std::move(meaning);
    m_content.wordMode = true;
    repaint();
}

void CWordShowBox::ShowMessage(std::string text) {
    m_content.message = std::move(text);
    m_content.wordMode = false;
    repaint();
}

void CWordShowBox::SetTopMost(bool topMost) {
    if (topMost == windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        return;
    }
    const bool visible = isVisible();
    const QPoint position = pos();
    setWindowFlag(Qt::WindowStaysOnTopHint, topMost);  // hides the window
    move(position);
    if (visible) {
        show();
    }
}

void CWordShowBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintShowBox(painter, size(), m_content, m_style);
}

Qt::Edges CWordShowBox::EdgesAt(QPoint position) const {
    Qt::Edges edges;
    if (position.x() < kGrip)
        edges |= Qt::LeftEdge;
    if (position.x() >= width() - kGrip)
        edges |= Qt::RightEdge;
    if (position.y() < kGrip)
        edges |= Qt::TopEdge;
    if (position.y() >= height() - kGrip)
        edges |= Qt::BottomEdge;
    return edges;
}

void CWordShowBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const Qt::Edges edges = EdgesAt(event->position().toPoint());
    QWindow* window = windowHandle();
    if (window != nullptr) {
        const bool started = edges ? window->startSystemResize(edges) : window->startSystemMove();
        if (started) {
            return;
        }
    }
    m_drag = edges ? Drag::Resize : Drag::Move;
    m_dragEdges = edges;
    m_dragStart = event->globalPosition().toPoint();
    m_startGeometry = geometry();
}

void CWordShowBox::mouseMoveEvent(QMouseEvent* event) {
    if (m_drag == Drag::None) {
        const Qt::Edges edges = EdgesAt(event->position().toPoint());
        const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
        const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
        const bool falling =
            edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge);
        setCursor(horizontal && vertical ? (falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor)
                  : horizontal           ? Qt::SizeHorCursor
                  : vertical             ? Qt::SizeVerCursor
                                         : Qt::ArrowCursor);
        return;
    }
    const QPoint delta = event->globalPosition().toPoint() - m_dragStart;
    if (m_drag == Drag::Move) {
        move(m_startGeometry.topLeft() + delta);
        return;
    }
    QRect geometry = m_startGeometry;
    if (m_dragEdges & Qt::LeftEdge)
        geometry.setLeft(std::min(geometry.left() + delta.x(), geometry.right() - kMinimumWidth));
    if (m_dragEdges & Qt::RightEdge)
        geometry.setRight(std::max(geometry.right() + delta.x(), geometry.left() + kMinimumWidth));
    if (m_dragEdges & Qt::TopEdge)
        geometry.setTop(std::min(geometry.top() + delta.y(), geometry.bottom() - kMinimumHeight));
    if (m_dragEdges & Qt::BottomEdge)
        geometry.setBottom(
            std::max(geometry.bottom() + delta.y(), geometry.top() + kMinimumHeight));
    setGeometry(geometry);
}

void CWordShowBox::mouseReleaseEvent(QMouseEvent*) {
    m_drag = Drag::None;
}

void CWordShowBox::keyPressEvent(QKeyEvent* event) {
    // Enter and Escape must not close or change the box.
    event->accept();
}

}  // namespace verbamatic
