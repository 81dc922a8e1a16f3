#include "ShowBoxLayout.h"

namespace verbamatic {

TextArea ShowBoxTextArea(int width, int height, int borderWidth) {
    return {borderWidth + 10, borderWidth, width - borderWidth, height - borderWidth};
}

WordLayout LayOutWord(int left, int boxAverage, int phoneticAverage, std::size_t wordLength,
                      std::size_t phoneticLength, std::size_t meaningLength) {
    const int a1 = boxAverage;
    const int a2 = phoneticAverage;
    const int word = static_cast<int>(wordLength);
    const int phonetic = static_cast<int>(phoneticLength);
    WordLayout layout;
    const int x0 = left;
    if (wordLength > 0) {
        layout.word = x0;
    }
    int afterWord = x0 + (word + 2) * a1;
    if (phoneticLength > 0) {
        const int x1 = afterWord;
        const int x2 = x1 + a1;
        layout.openBracket = x1;
        layout.phonetic = x2;
        layout.closeBracket = x2 + (phonetic + 1) * a2;
        afterWord = x2 + (phonetic + 4) * a1;
    }
    if (meaningLength > 0) {
        layout.meaning = afterWord;
    }
    return layout;
}

}  // namespace verbamatic
