#pragma once

#include <QWidget>
#include <memory>

#include "ReadingControl.h"

namespace Ui {
class ReadDialog;
}

namespace verbamatic {

// The second tab page: which steps are read (English word, part of speech, meaning, spelling,
// example sentences),
// the Chinese rate, the English speed, the English voice and the Chinese voice's audio format.
// Every change goes into the settings and to the speaker at once, also while a library plays.
class CReadDialog : public QWidget {
    Q_OBJECT

public:
    explicit CReadDialog(IReadingControl& control, QWidget* parent = nullptr);
    ~CReadDialog() override;

    void OnVoiceChosen(int line);
    void OnQualityChosen(int entry);
    void OnChineseRateMoved(int position);
    void OnEnglishSpeedMoved(int position);

private:
    void ShowEnglishSpeedRange();

    std::unique_ptr<Ui::ReadDialog> m_ui;
    IReadingControl& m_control;
};

}  // namespace verbamatic
