#pragma once

#include <QString>
#include <cstddef>
#include <functional>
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
    bool AskRetryAbandon(QWidget*, const QString& text, const QString& caption) override {
        asked.push_back({text, caption, Icon::Warning});
        return retry ? retry(asked.size()) : answer;
    }
    std::vector<ShownBox> shown;
    std::vector<ShownBox> asked;
    bool answer = true;
    // When set, how 重试/放弃 is answered the n-th time a question is asked (from 1): true, 重试.
    std::function<bool(std::size_t)> retry;
};

}  // namespace verbamatic::test
