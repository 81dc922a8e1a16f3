#include "PlainTextLine.h"

#include "FieldShapes.h"
#include "TextDecoder.h"
#include "WordCollector.h"

namespace verbamatic {

namespace {

// A field of a library line: from just after the first `marker` to the next "[". In UTF-8 no
// byte of a multi-byte character is "[", so a plain search is the character search.
std::string_view LibraryField(std::string_view line, std::string_view marker) {
    const std::size_t at = line.find(marker);
    if (at == std::string_view::npos) {
        return {};
    }
    const std::size_t begin = at + marker.size();
    const std::size_t end = line.find('[', begin);
    return line.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
}

bool IsChineseAt(std::string_view line, std::size_t at) {
    if (static_cast<unsigned char>(line[at]) < 0x80) {
        return false;
    }
    std::size_t length = 1;
    CodePointAt(line, at, &length);
    return HasChinese(line.substr(at, length));
}

// A part-of-speech mark that opens a meaning: "n.", "vt.", "adj.", "v./n.", "n.&v.", and the
// common ones written without their dot ("v", "adj", "vt").
bool IsPartOfSpeech(std::string_view token) {
    for (const std::string_view bare : {"n", "v", "vt", "vi", "adj", "adv", "prep", "conj",
                                        "pron", "num", "int", "interj", "aux", "art"}) {
        if (token == bare) {
            return true;
        }
    }
    if (token.size() < 2 || token.size() > 12 || token.back() != '.') {
        return false;
    }
    bool letter = false;
    for (const char c : token) {
        if (c >= 'a' && c <= 'z') {
            letter = true;
        } else if (c != '.' && c != '/' && c != '&' && c != ',') {
            return false;
        }
    }
    return letter;
}

// Whether the text before a meaning's Chinese is nothing but part-of-speech marks.
bool OnlyPartsOfSpeech(std::string_view text) {
    bool any = false;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(' ', at);
        if (start == std::string_view::npos) {
            break;
        }
        const std::size_t end = std::min(text.find(' ', start), text.size());
        if (!IsPartOfSpeech(text.substr(start, end - start))) {
            return false;
        }
        any = true;
        at = end;
    }
    return any;
}

// What stands between a word and its meaning and belongs to neither: "abandon: 放弃",
// "ability：能力", "abroad = 在国外", "absence —— 缺席".
std::string_view WithoutTrailingSeparator(std::string_view word) {
    for (;;) {
        const std::size_t before = word.size();
        while (!word.empty() && (word.back() == ' ' || word.back() == ':' || word.back() == '=' ||
                                 word.back() == '-')) {
            word.remove_suffix(1);
        }
        for (const std::string_view mark : {"：", "—", "–", "－", "＝"}) {
            if (word.ends_with(mark)) {
                word.remove_suffix(mark.size());
            }
        }
        if (word.size() == before) {
            return word;
        }
    }
}

// A transcription in slashes or brackets at the end of `word`, taken out of it.
std::string_view TakeTranscription(std::string_view& word) {
    const std::size_t wordEnd = word.find_last_not_of(' ');
    if (wordEnd != std::string_view::npos && (word[wordEnd] == '/' || word[wordEnd] == ']')) {
        const char open = word[wordEnd] == '/' ? '/' : '[';
        const std::size_t start = word.rfind(open, wordEnd - 1);
        if (start != std::string_view::npos && start > 0 && wordEnd > start) {
            const std::string_view phonetic = word.substr(start, wordEnd - start + 1);
            word = WithoutTrailingSeparator(word.substr(0, start));
            return phonetic;
        }
    }
    return {};
}

bool IsEnglishTail(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ' || c == '\'' ||
           c == '-' || c == '.';
}

// "放弃 abandon", "n. 苹果 apple": the English at the end is the word, what is before it the
// meaning. No English at the end: the whole line is a meaning.
SplitLine SplitChineseFirst(std::string_view line) {
    std::size_t start = line.size();
    while (start > 0 && IsEnglishTail(line[start - 1])) {
        --start;
    }
    std::string_view word = line.substr(start);
    while (!word.empty() && (word.front() == ' ' || word.front() == '.' || word.front() == '-')) {
        word.remove_prefix(1);
    }
    bool letter = false;
    for (const char c : word) {
        letter = letter || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
    if (!letter || !HasChinese(line.substr(0, start))) {
        return {{}, {}, line};
    }
    return {word, {}, WithoutTrailingSeparator(line.substr(0, start)), true};
}

bool IsOpeningMark(std::string_view text, std::size_t at) {
    const std::string_view rest = text.substr(at);
    if (rest.starts_with('(') || rest.starts_with('"')) {
        return true;
    }
    for (const std::string_view mark : {"（", "《", "“", "〈", "「"}) {
        if (rest.starts_with(mark)) {
            return true;
        }
    }
    return false;
}

}  // namespace

SplitLine SplitLibraryLine(std::string_view line) {
    return {LibraryField(line, "[W]"), LibraryField(line, "[T]"), LibraryField(line, "[M]")};
}

std::string NormalizedPlainLine(std::string_view line) {
    std::string normal;
    normal.reserve(line.size());
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (line.substr(at).starts_with("\u3000")) {
            normal += ' ';
            at += 2;
        } else if (line.substr(at).starts_with("\u00A0")) {
            normal += ' ';
            at += 1;
        } else {
            normal += line[at];
        }
    }
    return normal;
}

SplitLine SplitPlainLine(std::string_view line) {
    if (line.find("[W]") != std::string_view::npos) {
        return SplitLibraryLine(line);
    }
    if (const std::size_t tab = line.find('\t'); tab != std::string_view::npos) {
        return {line.substr(0, tab), {}, line.substr(tab + 1)};
    }
    if (const std::size_t dash = line.find(" - "); dash != std::string_view::npos) {
        return {line.substr(0, dash), {}, line.substr(dash + 3)};
    }
    std::size_t chinese = 0;
    while (chinese < line.size() && !IsChineseAt(line, chinese)) {
        ++chinese;
    }
    if (chinese == line.size()) {
        std::string_view word = line;
        const std::string_view phonetic = TakeTranscription(word);
        return {word, phonetic, {}};
    }
    const std::size_t number = std::min(ListNumberLength(line), chinese);
    const std::string_view before = line.substr(number, chinese - number);
    if (before.find_first_not_of(' ') == std::string_view::npos || OnlyPartsOfSpeech(before)) {
        return SplitChineseFirst(line.substr(number));
    }
    // Step back over an opening bracket and the part-of-speech marks before the Chinese,
    // keeping one word at least.
    std::size_t split = chinese;
    while (split > 0) {
        std::size_t at = split - 1;
        while (at > 0 && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80) {
            --at;
        }
        if (!IsOpeningMark(line, at) || at == 0) {
            break;
        }
        split = at;
    }
    for (;;) {
        const std::size_t end = line.find_last_not_of(' ', split - 1);
        if (end == std::string_view::npos) {
            break;
        }
        const std::size_t space = line.rfind(' ', end);
        if (space == std::string_view::npos) {
            break;  // the first token is the word, whatever it looks like
        }
        if (!IsPartOfSpeech(line.substr(space + 1, end - space))) {
            break;
        }
        split = space + 1;
    }
    std::string_view word = WithoutTrailingSeparator(line.substr(0, split));
    const std::string_view phonetic = TakeTranscription(word);
    return {word, phonetic, line.substr(split)};
}

bool IsTranscriptionLine(std::string_view line) {
    const std::size_t begin = line.find_first_not_of(' ');
    const std::size_t end = line.find_last_not_of(' ');
    if (begin == std::string_view::npos || end - begin < 2) {
        return false;
    }
    const std::string_view text = line.substr(begin, end - begin + 1);
    return ((text.front() == '/' && text.back() == '/') ||
            (text.front() == '[' && text.back() == ']')) &&
           !HasChinese(text) && text.find("[W]") == std::string_view::npos;
}

}  // namespace verbamatic
