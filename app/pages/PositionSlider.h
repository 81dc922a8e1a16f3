#pragma once

#include <QMouseEvent>
#include <QSlider>

namespace verbamatic {

// A slider that tells when the mouse lets go of it, after a drag or a click on its groove; moves
// made with the keyboard do not count.
class CPositionSlider : public QSlider {
    Q_OBJECT

public:
    explicit CPositionSlider(QWidget* parent = nullptr) : QSlider(Qt::Horizontal, parent) {
        setTickPosition(QSlider::NoTicks);
    }

signals:
    void ReleasedByMouse(int position);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        QSlider::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton) {
            emit ReleasedByMouse(value());
        }
    }
};

}  // namespace verbamatic
