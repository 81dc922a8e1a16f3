#include "PlainTextLine.h"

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

// A part-of-speech mark that opens a meaning: "n.", "vt.", "adj.", "v./n.", "n.&v.".
bool IsPartOfSpeech(std::string_view token) {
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

}  // namespace

SplitLine SplitLibraryLine(std::string_view line) {
    return {LibraryField(line, "[W]"), LibraryField(line, "[T]"), LibraryField(line, "[M]")};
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
        return {line, {}, {}};
    }
    // Step back over the part-of-speech marks before the Chinese, keeping one word at least.
    std::size_t split = line.find_last_not_of(' ', chinese == 0 ? 0 : chinese - 1);
    if (split == std::string_view::npos || chinese == 0) {
        return {{}, {}, line};
    }
    split = chinese;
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
    // A transcription in slashes or brackets between word and meaning.
    std::string_view word = line.substr(0, split);
    std::string_view phonetic;
    const std::size_t wordEnd = word.find_last_not_of(' ');
    if (wordEnd != std::string_view::npos && (word[wordEnd] == '/' || word[wordEnd] == ']')) {
        const char open = word[wordEnd] == '/' ? '/' : '[';
        const std::size_t start = word.rfind(open, wordEnd - 1);
        if (start != std::string_view::npos && start > 0 && wordEnd > start) {
            phonetic = word.substr(start, wordEnd - start + 1);
            word = word.substr(0, start);
        }
    }
    return {word, phonetic, line.substr(split)};
}

}  // namespace verbamatic
