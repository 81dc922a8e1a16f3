#pragma once

#include <QImage>
#include <QPushButton>

namespace verbamatic {

// A push button drawn with the program's own face: the blue face with dark blue text, and the
// orange face with dark red text while pressed. Focus and disabled states look the same.
class COwnerDrawButton : public QPushButton {
    Q_OBJECT

public:
    static inline const QColor kTextColor{30, 30, 120};
    static inline const QColor kPressedTextColor{120, 30, 30};

    explicit COwnerDrawButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_face;
    QImage m_pressedFace;
};

}  // namespace verbamatic
