#pragma once

#include <string>
#include <string_view>

namespace verbamatic {

class CWordCollector;

// Lines of a plain list become items; a line that holds only a meaning ("vt. 放弃；抛弃") or only
// a transcription belongs to the word line before it, as in lists written two lines a word.
class CPlainItems {
public:
    explicit CPlainItems(CWordCollector& collector) : m_collector(collector) {}

    // One line, its spaces made plain (NormalizedPlainLine).
    void Line(std::string_view line);
    // Gives the collector the word that still waits for a meaning line; at the end of the file.
    void Flush();

private:
    CWordCollector& m_collector;
    bool m_pending = false;  // a word line waits for a meaning line after it
    bool m_paired = false;
    std::string m_word;
    std::string m_phonetic;
    std::string m_meaning;
};

}  // namespace verbamatic
