#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "PlaybackInterfaces.h"
#include "WordParser.h"

namespace verbamatic {

// What the export's playback will ask the English engine to say, text after text (UTF-8): the
// word of every item from `first` to `last` (0: to the end) and of the one after it (the
// playback begins that one before it is told the range is over), known words passed over. It
// reads the library for itself, so it can run ahead of the playback on another thread.
//
// Every English step that playback takes must be here, in its order. A text missing here does no
// harm to the recording; it costs the export its second core from that word on.
class CEnglishScript {
public:
    CEnglishScript(std::string libraryPath, std::uint32_t first, std::uint32_t last,
                   const IWordFilter* filter);

    // The English of each word's examples follows the word, as the 例句 step says them; none
    // when null.
    void SetExamples(const IExampleSource* examples) { m_examples = examples; }

    std::optional<std::string> Next();

private:
    const std::string m_libraryPath;
    const std::uint32_t m_first;
    const std::uint32_t m_last;
    const IWordFilter* const m_filter;
    CWordParser m_parser;
    const IExampleSource* m_examples = nullptr;
    std::deque<std::string> m_sentences;  // of the word given last, still to come
    bool m_started = false;
};

}  // namespace verbamatic
