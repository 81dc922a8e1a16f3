#pragma once

#include <QWidget>
#include <memory>

#include "ColorComboBox.h"
#include "FontChooser.h"
#include "ReadingControl.h"

namespace Ui {
class WordBarDialog;
}

namespace verbamatic {

// The third tab page: the show box's look. Top-most, font and text colour, background colour,
// border width and border colour; every change goes into the settings and into the box at once.
class CWordBarDialog : public QWidget {
    Q_OBJECT

public:
    // The choosers must outlive the page.
    CWordBarDialog(IDisplayControl& control, IColorChooser& colorChooser,
                   IFontChooser& fontChooser, QWidget* parent = nullptr);
    ~CWordBarDialog() override;

    void OnTopMostClicked(bool checked);
    void OnChooseFont();
    void OnBorderWidthEdited();
    CColorComboBox& BackgroundCombo() { return *m_background; }
    CColorComboBox& BorderCombo() { return *m_border; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowFace();

    std::unique_ptr<Ui::WordBarDialog> m_ui;
    IDisplayControl& m_control;
    IFontChooser& m_fontChooser;
    CColorComboBox* m_background;
    CColorComboBox* m_border;
};

}  // namespace verbamatic
