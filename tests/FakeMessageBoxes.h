#pragma once

#include <QString>
#include <vector>

#include "MessageBoxes.h"

namespace verbamatic::test {

struct ShownBox {
    QString text;
    QString caption;
    IMessageBoxes::Icon icon;
};

// Records every box instead of showing it; questions get `answer`.
class FakeMessageBoxes : public IMessageBoxes {
public:
    void Show(QWidget*, const QString& text, const QString& caption, Icon icon) override {
        shown.push_back({text, caption, icon});
    }
    bool AskOkCancel(QWidget*, const QString& text, const QString& caption) override {
        asked.push_back({text, caption, Icon::None});
        return answer;
    }
    std::vector<ShownBox> shown;
    std::vector<ShownBox> asked;
    bool answer = true;
};

}  // namespace verbamatic::test
