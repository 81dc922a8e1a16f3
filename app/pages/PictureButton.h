#pragma once

#include <QImage>
#include <QPushButton>

namespace verbamatic {

// A button drawn as a 32 x 32 picture with its caption below, on the button-face colour. Black
// in the picture is see-through. No edge, no focus frame, no greyed caption: a disabled button
// differs only by its picture.
class CPictureButton : public QPushButton {
    Q_OBJECT

public:
    explicit CPictureButton(QWidget* parent = nullptr);
    void SetPictures(const QImage& enabled, const QImage& disabled);
    // What is drawn now.
    const QImage& CurrentPicture() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_enabled;
    QImage m_disabled;
};

}  // namespace verbamatic
