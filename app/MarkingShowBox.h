/*
 * Puts a layer over the word box so that a word goes out with the sign of its mark. Both word
 * calls meet in ShowWordWithTranscription, which looks up the mark, passes the texts on, sets the
 * sign and then runs the after-show hook. A message runs the hook too, while a style change or an
 * example is passed on without it. The box is held by reference and must outlive this object.
 */
#pragma once

#include <functional>
#include <string>

#include "LearnerRecord.h"
#include "WordShowBox.h"

namespace verbamatic {

// The show box as playback sees it: each word shown carries the sign of its mark in the
// learner's record, so a word marked earlier, in this library or another, shows it too.
class CMarkingShowBox : public IShowBox {
public:
    using MarkLookup = std::function<WordMark(const std::string& word)>;

    // Both callbacks are called without a test, so each must hold a target: an empty std::function
    // throws std::bad_function_call.
    CMarkingShowBox(CWordShowBox& box, MarkLookup markOf, std::function<void()> afterShow)
        : m_box(box), m_markOf(std::move(markOf)), m_afterShow(std::move(afterShow)) {}

    void SetStyle(const ShowBoxStyle& style) override { m_box.SetStyle(style); }
    void ShowWord(std::string word, std::string phonetic, std::string meaning) override {
        ShowWordWithTranscription(std::move(word), std::move(phonetic), std::move(meaning), {});
    }
    void ShowWordWithTranscription(std::string word, std::string phonetic, std::string meaning,
                                   std::string transcription, bool guessed = false) override {
        // Looked up before the call below, which moves `word` away.
        const WordMark mark = m_markOf(word);
        m_box.ShowWordWithTranscription(std::move(word), std::move(phonetic), std::move(meaning),
                                        std::move(transcription), guessed);
        if (mark != WordMark::None) {
            m_box.SetSign(SignFor(mark));
        }
        // Runs last, so that the hook finds the word and its sign already handed to the box.
        m_afterShow();
    }
    void ShowMessage(std::string text) override {
        m_box.ShowMessage(std::move(text));
        m_afterShow();
    }
    void ShowExample(std::string english, std::string chinese) override {
        m_box.ShowExample(std::move(english), std::move(chinese));
    }

    static ShowBoxContent::Sign SignFor(WordMark mark) {
        switch (mark) {
            case WordMark::Known:
                return ShowBoxContent::Sign::Known;
            case WordMark::New:
                return ShowBoxContent::Sign::New;
            case WordMark::None:
                break;
        }
        return ShowBoxContent::Sign::None;
    }

private:
    CWordShowBox& m_box;
    MarkLookup m_markOf;
    std::function<void()> m_afterShow;
};

}  // namespace verbamatic
