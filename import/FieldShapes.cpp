/*
 * Judges imported text by its shape: list numbers at its start, the script it is written in, and
 * whether it holds HTML. Lengths and offsets are in bytes, so a Chinese mark counts by its UTF-8
 * length. NumberAt() recognises the number itself, and its callers add the rules on what may
 * follow it. Text without recognised markup skips the HTML conversion, so that a stray "<" or "&"
 * in it stays as written.
 */
#include "FieldShapes.h"

#include "HtmlText.h"
#include "TextDecoder.h"
#include "WordCollector.h"

namespace verbamatic {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The spaces (ASCII, tab, full-width) at `at`, counted in bytes.
std::size_t SpacesAt(std::string_view text, std::size_t at) {
    // `at` may equal text.size() but not exceed it, since substr() throws beyond the end.
    const std::size_t start = at;
    for (;;) {
        if (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
            ++at;
        } else if (text.substr(at).starts_with("\u3000")) {
            at += 3;
        } else {
            return at - start;
        }
    }
}

std::size_t DigitsAt(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && IsDigit(text[end])) {
        ++end;
    }
    return end - at;
}

// The mark after a list number: "." "、" ")" "）" "．", and the "," of 有道's text export;
// its length, 0 for none.
std::size_t NumberMarkAt(std::string_view text, std::size_t at) {
    const std::string_view rest = text.substr(at);
    if (rest.starts_with('.') || rest.starts_with(')') || rest.starts_with(',')) {
        return 1;
    }
    for (const std::string_view mark : {"、", "）", "．", "，"}) {
        if (rest.starts_with(mark)) {
            return mark.size();
        }
    }
    return 0;
}

// The list number at the start of `text` without the spaces after it, and whether it needs
// them (a bare number does).
std::size_t NumberAt(std::string_view text, bool& bare) {
    bare = false;
    static constexpr std::pair<std::string_view, std::string_view> kBrackets[] = {
        {"(", ")"}, {"（", "）"}, {"[", "]"}, {"【", "】"}};
    for (const auto& [open, close] : kBrackets) {
        // An opening bracket settles the matter: it needs one to five digits and its own closing
        // mark. "(12)" gives 1 + 2 + 1 = 4 bytes, "（3）" gives 3 + 1 + 3 = 7, and "(12]" gives 0.
        if (text.starts_with(open)) {
            const std::size_t digits = DigitsAt(text, open.size());
            if (digits > 0 && digits <= 5 && text.substr(open.size() + digits).starts_with(close)) {
                return open.size() + digits + close.size();
            }
            return 0;
        }
    }
    const std::size_t digits = DigitsAt(text, 0);
    if (digits == 0 || digits > 5) {
        return 0;
    }
    if (const std::size_t mark = NumberMarkAt(text, digits); mark > 0) {
        // "3.14" and "1,000" are numbers, not a list's items.
        if ((text[digits] == '.' || text[digits] == ',') && digits + 1 < text.size() &&
            IsDigit(text[digits + 1])) {
            return 0;
        }
        return digits + mark;
    }
    bare = true;
    return digits;
}

}  // namespace

std::size_t ListNumberLength(std::string_view text) {
    bool bare = false;
    const std::size_t number = NumberAt(text, bare);
    if (number == 0) {
        return 0;
    }
    const std::size_t spaces = SpacesAt(text, number);
    // A bare number at the very end needs no space: "42" gives 2.
    if (bare && spaces == 0 && number < text.size()) {
        return 0;  // "3D", "1984s"
    }
    // For "12. abandon" the number takes 3 bytes and the space 1, so the word begins at 4.
    return number + spaces;
}

std::string_view WithoutListNumber(std::string_view text) {
    const std::size_t length = ListNumberLength(text);
    // Cut only before an ASCII letter, so a lone "42" is not emptied and "1. 放弃" keeps its number.
    if (length == 0 || length >= text.size() || !IsAsciiLetter(text[length])) {
        return text;
    }
    return text.substr(length);
}

bool IsRowNumber(std::string_view field) {
    const std::string clean = CleanField(field);
    // Without this an empty field would pass, as NumberAt() gives 0 and the size is 0 too.
    if (clean.empty()) {
        return false;
    }
    bool bare = false;
    // The number must fill the cleaned field: "12." gives 3 of 3 bytes, "12 abandon" only 2 of 10.
    return NumberAt(clean, bare) == clean.size();
}

bool IsPlainlyChinese(std::string_view text) {
    for (const char c : text) {
        if (IsAsciiLetter(c)) {
            return false;
        }
    }
    return HasChinese(text);
}

bool IsPlainlyEnglish(std::string_view text) {
    bool letter = false;
    for (const char c : text) {
        letter = letter || IsAsciiLetter(c);
    }
    return letter && !HasChinese(text);
}

bool HoldsMarkup(std::string_view field) {
    // One look for the last ">", not one for each "<": a field of many "<" stays linear.
    const std::size_t lastClose = field.rfind('>');
    for (std::size_t at = field.find_first_of("<&["); at != std::string_view::npos;
         at = field.find_first_of("<&[", at + 1)) {
        const std::string_view rest = field.substr(at);
        if (rest[0] == '[') {
            if (rest.starts_with("[sound:")) {
                return true;
            }
            continue;
        }
        if (rest[0] == '<') {
            // <b>, </div>, <br/>, <span class="x">: a name right after the bracket.
            std::size_t name = rest.size() > 1 && rest[1] == '/' ? 2 : 1;
            const std::size_t nameStart = name;
            // Digits count only after a first letter, so the name h1 passes and "<3" does not. The
            // limit of 12 ends the scan early on a long run of letters.
            while (name < rest.size() && name < 12 &&
                   (IsAsciiLetter(rest[name]) || (name > nameStart && IsDigit(rest[name])))) {
                ++name;
            }
            // The name must be followed by a character that can come next in a tag and by some
            // later ">", or else text such as "a <b" would count. lastClose is an offset in the
            // whole field, hence at + name.
            if (name > nameStart && name < rest.size() &&
                (rest[name] == '>' || rest[name] == ' ' || rest[name] == '/') &&
                lastClose != std::string_view::npos && lastClose >= at + name) {
                return true;
            }
            continue;
        }
        // &name; or &#123; or &#x1F;
        std::size_t end = 1;
        if (end < rest.size() && rest[end] == '#') {
            ++end;
            if (end < rest.size() && (rest[end] == 'x' || rest[end] == 'X')) {
                ++end;
            }
        }
        const std::size_t start = end;
        while (end < rest.size() && end < 12 && (IsAsciiLetter(rest[end]) || IsDigit(rest[end]))) {
            ++end;
        }
        if (end > start && end < rest.size() && rest[end] == ';') {
            std::string ignored;
            // The reference goes in without its "&" and ";", so "&amp;" is looked up as "amp".
            // Only success counts here and the decoded text is dropped; a name the decoder refuses
            // is passed over and the search goes on.
            if (DecodeCharacterReference(rest.substr(1, end - 1), ignored)) {
                return true;
            }
        }
    }
    return false;
}

std::string TextOfField(std::string_view field) {
    return HoldsMarkup(field) ? HtmlToText(field) : std::string(field);
}

std::string TranscriptionAsIpa(std::string_view phonetic) {
    // One digit anywhere returns the text unchanged, even if it also holds ' or : marks.
    for (const char c : phonetic) {
        if (IsDigit(c)) {
            return std::string(phonetic);
        }
    }
    std::string ipa;
    // Each replaced mark grows from one byte to two, so the extra 8 bytes cover eight marks
    // without another allocation. For example /'a:/ becomes /ˈaː/.
    ipa.reserve(phonetic.size() + 8);
    for (const char c : phonetic) {
        if (c == '\'') {
            ipa += "ˈ";
        } else if (c == ':') {
            ipa += "ː";
        } else {
            ipa += c;
        }
    }
    return ipa;
}

}  // namespace verbamatic
