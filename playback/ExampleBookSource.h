#pragma once

#include "ExampleBook.h"
#include "PlaybackInterfaces.h"

namespace verbamatic {

// The program's example sentences as playback reads them: the first example read builds the
// index, on the worker thread.
class CExampleBookSource : public IExampleSource {
public:
    // A word is read with its best example alone: more would drown the word (the card shows
    // more).
    static constexpr std::size_t kExamplesPerWord = 1;

    explicit CExampleBookSource(CExampleBook& book) : m_book(book) {}
    std::vector<ExampleSentence> ExamplesFor(std::string_view word) const override {
        return m_book.Find(word, kExamplesPerWord);
    }

private:
    CExampleBook& m_book;
};

}  // namespace verbamatic
