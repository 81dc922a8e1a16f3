/*
 * Cleans the fields of each imported item and gathers the words without repeats, in the order they
 * first came. Add normalises the fields, puts the English side first, drops a list number, rejects
 * items without a usable word, and then merges or appends. m_index maps each spelling to its
 * position in m_words, so the two must grow together. The text helpers work on UTF-8 and step over
 * stray bytes one at a time.
 */
#include "WordCollector.h"

#include "FieldShapes.h"
#include "TextDecoder.h"

namespace verbamatic {

namespace {

bool IsSpace(char32_t c) {
    // The no-break, ideographic and zero-width spaces and the byte-order mark count as white
    // space, so they cannot make two equal words look different.
    return c < 0x20 || c == ' ' || c == 0x7F || c == 0xA0 || c == 0x3000 || c == 0xFEFF ||
           (c >= 0x2000 && c <= 0x200B);
}

bool IsPunctuationOrSymbol(char32_t c) {
    // Full-width digits and letters lie in the gaps between these ranges and so still count as
    // letters. U+FFFD is included, so a word made only of undecodable bytes is refused.
    return (c >= 0x80 && c <= 0xBF) || (c >= 0x2000 && c <= 0x2BFF) ||
           (c >= 0x3000 && c <= 0x303F) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF01 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) ||
           (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65) || c == 0xFFFD ||
           c == 0xD7 || c == 0xF7;
}

}  // namespace

std::string CleanField(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    bool pendingSpace = false;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = 1;
        const char32_t c = static_cast<unsigned char>(text[at]) < 0x80
                               ? static_cast<unsigned char>(text[at])
                               : CodePointAt(text, at, &length);
        if (IsSpace(c)) {
            // A space is only noted here and written before the next visible character. Leading
            // and trailing ones therefore vanish, and "  a \t b " becomes "a b".
            pendingSpace = !clean.empty();
        } else {
            if (pendingSpace) {
                clean += ' ';
                pendingSpace = false;
            }
            if (c == '[') {
                clean += "【";
            } else if (c == ']') {
                clean += "】";
            } else if (c == 0xFFFD && length == 1) {
                clean += "\xEF\xBF\xBD";  // a stray byte: keep the text valid UTF-8
            } else {
                clean.append(text.substr(at, length));
            }
        }
        at += length;
    }
    return clean;
}

std::string CleanPhonetic(std::string_view text) {
    std::string clean = CleanField(text);
    // CleanField wrote brackets as 【 】; a transcription's own brackets go.
    const auto strip = [&clean](std::string_view open, std::string_view close) {
        // The size test keeps a lone "/" from matching as both its opening and its closing mark.
        // CleanField runs again because spaces inside the marks become outer ones, as in "/ a /".
        if (clean.size() >= open.size() + close.size() && clean.starts_with(open) &&
            clean.ends_with(close)) {
            clean = CleanField(
                std::string_view(clean).substr(open.size(), clean.size() - open.size() - close.size()));
            return true;
        }
        return false;
    };
    // The `||` chain stops at the first match, so at most one pair goes. "[a] [b]" loses its outer
    // brackets, still has 】 and 【 inside, and so comes back empty.
    strip("【", "】") || strip("/", "/") || strip("(", ")");
    if (clean.find("【") != std::string::npos || clean.find("】") != std::string::npos) {
        return {};
    }
    return clean;
}

std::string MatchKey(std::string_view word) {
    std::size_t begin = 0;
    std::size_t end = word.size();
    while (begin < end && (word[begin] == ' ' || word[begin] == '\t')) {
        ++begin;
    }
    while (end > begin && (word[end - 1] == ' ' || word[end - 1] == '\t')) {
        --end;
    }
    return std::string(word.substr(begin, end - begin));
}

bool HasLetter(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                (byte >= '0' && byte <= '9')) {
                return true;
            }
            ++at;
            continue;
        }
        std::size_t length = 1;
        const char32_t c = CodePointAt(text, at, &length);
        if (!IsSpace(c) && !IsPunctuationOrSymbol(c)) {
            return true;
        }
        at += length;
    }
    return false;
}

bool HasChinese(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        std::size_t length = 1;
        const char32_t c = CodePointAt(text, at, &length);
        // The ideograph ranges leave out kana, Hangul and full-width punctuation, so those alone
        // do not count as Chinese.
        if ((c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
            (c >= 0x20000 && c <= 0x3FFFF)) {
            return true;
        }
        at += length;
    }
    return false;
}

void CWordCollector::Add(std::string_view rawWord, std::string_view rawPhonetic,
                         std::string_view rawMeaning) {
    ++m_counts.lines;
    std::string word = CleanField(rawWord);
    std::string meaning = CleanField(rawMeaning);
    // A list written Chinese first ("放弃, abandon"): the English side is the word.
    if (IsPlainlyChinese(word) && IsPlainlyEnglish(meaning)) {
        std::swap(word, meaning);
        ++m_counts.swapped;
        if (const std::size_t number = ListNumberLength(meaning);
            number > 0 && number < meaning.size()) {
            meaning.erase(0, number);  // "1. 放弃 abandon"
        }
    }
    if (const std::string_view bare = WithoutListNumber(word); bare.size() != word.size()) {
        // Copied into a new string first, as `bare` may point into `word` itself.
        word = std::string(bare);
    }
    if (word.empty()) {
        // The item is counted once: as empty when both sides are empty, otherwise as a meaning
        // without its word.
        ++(meaning.empty() ? m_counts.emptyLines : m_counts.withoutWord);
        return;
    }
    if (!HasLetter(word)) {
        ++m_counts.punctuation;
        return;
    }
    std::string phonetic = TranscriptionAsIpa(CleanPhonetic(rawPhonetic));
    // Only the same spelling is the same word: "May" and "may", "US" and "us" are two.
    std::string key = MatchKey(word);
    // The first occurrence keeps what it has and takes only what it lacks: "abandon" without a
    // meaning, then "abandon" with one, leaves a single entry with that meaning.
    if (const auto found = m_index.find(key); found != m_index.end()) {
        ++m_counts.duplicates;
        ImportedWord& first = m_words[found->second];
        if (first.meaning.empty() && !meaning.empty()) {
            first.meaning = std::move(meaning);
            first.source = MeaningSource::File;
        }
        if (first.phonetic.empty()) {
            first.phonetic = std::move(phonetic);
        }
        return;
    }
    // Tested after the duplicate check, so repeats of known words are still merged once the limit
    // is reached.
    if (m_words.size() >= m_maxWords) {
        throw CImportError("文件中的单词超过 " + std::to_string(m_maxWords) +
                           " 个, 请分成几个较小的文件导入.");
    }
    // The size before the append is the new word's position. Positions stay valid when the vector
    // reallocates, which pointers would not.
    m_index.emplace(std::move(key), m_words.size());
    ImportedWord& added = m_words.emplace_back();
    added.word = std::move(word);
    added.phonetic = std::move(phonetic);
    // Must come before the meaning is moved out, or the test would look at a moved-from string.
    added.source = meaning.empty() ? MeaningSource::None : MeaningSource::File;
    added.meaning = std::move(meaning);
}

}  // namespace verbamatic
