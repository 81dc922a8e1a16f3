#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "LogFont.h"

namespace verbamatic {

// Display values of the show box, copied from the settings.
struct ShowBoxStyle {
    std::int32_t backgroundColor = 0xEFEFEF;  // 0x00BBGGRR
    std::int32_t textColor = 0xAA0000;
    std::int32_t borderColor = 0xAAAAAA;
    std::int32_t borderWidth = 2;
    LogFontA font = InitialFont();
    // Whether a looked-up transcription is drawn where the item has none of its own.
    bool lookedUpTranscriptions = true;

    // Before the owner hands over the settings: the platform's default height, otherwise like
    // the settings' default font.
    static LogFontA InitialFont() {
        LogFontA font = LogFontA::Default();
        font.height = 0;
        return font;
    }
    friend bool operator==(const ShowBoxStyle&, const ShowBoxStyle&) = default;
};

// The floating word box. Called on the user-interface thread; when a call returns, the box
// shows what it was given. Text is GBK.
class IShowBox {
public:
    virtual ~IShowBox() = default;
    virtual void SetStyle(const ShowBoxStyle& style) = 0;
    virtual void ShowWord(std::string word, std::string phonetic, std::string meaning) = 0;
    // ShowWord for an item whose library gives no transcription, with one looked up (UTF-8 IPA)
    // to draw in its place; `guessed` when letter-to-sound rules made it up for a word no
    // dictionary knows. A box that draws none shows the item alone.
    virtual void ShowWordWithTranscription(std::string word, std::string phonetic,
                                           std::string meaning, std::string transcription,
                                           bool guessed = false) {
        (void)transcription;
        (void)guessed;
        ShowWord(std::move(word), std::move(phonetic), std::move(meaning));
    }
    virtual void ShowMessage(std::string text) = 0;
    // A sentence that uses the word shown, and its translation, on a line below the word while
    // it is read; the next word or message takes it away. A box without that line ignores it.
    virtual void ShowExample(std::string english, std::string chinese) {
        (void)english;
        (void)chinese;
    }
};

}  // namespace verbamatic
