/*
 * Holds back a word line without a meaning until the next lines show whether they complete it.
 * Meaning lines are joined to it, while a transcription line is taken only before the first
 * meaning. Other lines, blank ones too, send it to the collector.
 */
#include "PlainItems.h"

#include "PlainTextLine.h"
#include "TextReader.h"
#include "WordCollector.h"

namespace verbamatic {

void CPlainItems::Line(std::string_view line) {
    const SplitLine split = SplitPlainLine(line);
    m_collector.Counts().swapped += split.chineseFirst ? 1 : 0;
    if (m_pending && split.word.empty() && !CleanField(split.meaning).empty() &&
        m_meaning.size() + split.meaning.size() < kMaxLineBytes) {
        m_meaning += m_meaning.empty() ? "" : " ";
        m_meaning += split.meaning;
        m_paired = true;
        return;
    }
    // Tested before Flush, since SplitPlainLine returns a bare "/…/" as a word, which would start
    // a new item.
    if (m_pending && !m_paired && m_phonetic.empty() && IsTranscriptionLine(line)) {
        m_phonetic = line;
        return;
    }
    Flush();
    if (!CleanField(split.word).empty() && CleanField(split.meaning).empty()) {
        m_pending = true;
        m_word = split.word;
        m_phonetic = split.phonetic;
        return;
    }
    m_collector.Add(split.word, split.phonetic, split.meaning);
}

void CPlainItems::Flush() {
    if (m_pending) {
        m_collector.Add(m_word, m_phonetic, m_meaning);
        m_pending = false;
        m_paired = false;
        m_word.clear();
        m_phonetic.clear();
        m_meaning.clear();
    }
}

}  // namespace verbamatic
