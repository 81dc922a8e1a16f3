/*
 * Yields one text per call: first the sentences queued for the last word, then the next word the
 * filter lets through. The library is opened on the first call, so that work falls to the thread
 * that calls Next.
 */
#include "EnglishScript.h"

#include "GbkCodec.h"

namespace verbamatic {

CEnglishScript::CEnglishScript(std::string libraryPath, std::uint32_t first, std::uint32_t last,
                               const IWordFilter* filter)
    : m_libraryPath(std::move(libraryPath)), m_first(first), m_last(last), m_filter(filter) {}

std::optional<std::string> CEnglishScript::Next() {
    if (!m_sentences.empty()) {
        std::string sentence = std::move(m_sentences.front());
        m_sentences.pop_front();
        return sentence;
    }
    if (!m_started) {
        m_started = true;
        if (!m_parser.Load(m_libraryPath) || !m_parser.Seek(m_first)) {
            return std::nullopt;
        }
    }
    std::uint32_t position = 0;
    while (const auto entry = m_parser.Next(&position)) {
        // One item past the range still counts: with m_last 20, item 21 is given and 22 ends the
        // script.
        if (m_last != 0 && position > m_last + 1) {
            break;
        }
        if (m_filter != nullptr && m_filter->Skip(entry->word)) {
            continue;
        }
        // The filter and the example source get the word as the parser gives it; only the texts
        // handed out are converted to UTF-8.
        if (m_examples != nullptr) {
            for (const ExampleSentence& example : m_examples->ExamplesFor(entry->word)) {
                m_sentences.push_back(GbkToUtf8(example.english));
            }
        }
        return GbkToUtf8(entry->word);
    }
    return std::nullopt;
}

}  // namespace verbamatic
