/*
 * Turns the HTML of a field into plain text in one pass from left to right. HtmlToText copies
 * text, drops tags and passes each "&" to ReferenceEnd and DecodeCharacterReference. What they
 * decode goes straight to the output and is not scanned again, so "&amp;lt;" ends as "&lt;".
 * WithoutSoundReferences runs last, over the finished text.
 */
#include "HtmlText.h"

#include <algorithm>
#include <cstdlib>

#include "TextDecoder.h"

namespace verbamatic {

namespace {

// Touches A to Z alone, so the bytes of UTF-8 characters pass through unchanged whatever the
// locale.
std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

// The tag's name: "br" of "<br/>", "div" of "</div class=x>".
std::string TagName(std::string_view tag) {
    std::size_t at = 0;
    while (at < tag.size() && (tag[at] == '/' || tag[at] == ' ')) {
        ++at;
    }
    std::size_t end = at;
    while (end < tag.size() && ((tag[end] >= 'a' && tag[end] <= 'z') ||
                                (tag[end] >= 'A' && tag[end] <= 'Z') ||
                                (tag[end] >= '0' && tag[end] <= '9'))) {
        ++end;
    }
    return LowerAscii(tag.substr(at, end - at));
}

}  // namespace

std::size_t ReferenceEnd(std::string_view text, std::size_t at) {
    // The search never looks further than the longest reference, nor past a character that no
    // reference holds, so a run of "&" costs no more than the run itself.
    const std::size_t stop = std::min(text.size(), at + kMaxReferenceLength);
    // With the limit of 12, a ";" at most 11 bytes after the "&" is found; "&amp;" at 0 gives 4.
    for (std::size_t end = at + 1; end < stop; ++end) {
        const char c = text[end];
        if (c == ';') {
            return end;
        }
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '#')) {
            break;
        }
    }
    return std::string_view::npos;
}

// Leaves `out` as it was when it returns false, so the caller can still write the "&" itself.
// Names are matched in their exact case.
bool DecodeCharacterReference(std::string_view name, std::string& out) {
    if (name.size() > 1 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string digits(name.substr(hex ? 2 : 1));
        // Eight digits at most keep the value within 32 bits, so strtoul cannot overflow even
        // where unsigned long is that short.
        if (digits.empty() || digits.size() > 8) {
            return false;
        }
        char* end = nullptr;
        const unsigned long value = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
        // Refuses leftovers, as in "#12ab", zero, and values UTF-8 cannot encode: the surrogates
        // and all above 0x10FFFF. "#x4e2d" passes as 20013, "中".
        if (*end != '\0' || value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return false;
        }
        AppendUtf8(out, static_cast<char32_t>(value));
        return true;
    }
    static constexpr struct {
        std::string_view name;
        std::string_view text;
    } kNamed[] = {{"amp", "&"},   {"lt", "<"},     {"gt", ">"},      {"quot", "\""},
                  {"apos", "'"},  {"nbsp", " "},   {"middot", "·"},  {"hellip", "…"},
                  {"mdash", "—"}, {"ndash", "–"},  {"lsquo", "‘"},   {"rsquo", "’"},
                  {"ldquo", "“"}, {"rdquo", "”"},  {"copy", "©"},    {"times", "×"}};
    for (const auto& entry : kNamed) {
        if (entry.name == name) {
            out += entry.text;
            return true;
        }
    }
    return false;
}

std::string WithoutSoundReferences(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Once a "[sound:" has no "]" after it, none later has either: searching again for each one
    // would make a run of them take time by the square of its length.
    bool closed = true;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = closed ? text.find("[sound:", at) : std::string_view::npos;
        if (start == std::string_view::npos) {
            out.append(text.substr(at));
            break;
        }
        const std::size_t end = text.find(']', start);
        if (end == std::string_view::npos) {
            closed = false;
            // `at` has not moved, so the next round copies everything from there on, the open
            // "[sound:" included.
            continue;
        }
        out.append(text.substr(at, start - at));
        // The space keeps the words on both sides apart: "a[sound:x.mp3]b" becomes "a b".
        out += ' ';
        at = end + 1;
    }
    return out;
}

std::string HtmlToText(std::string_view html) {
    std::string out;
    out.reserve(html.size());
    std::string skipUntil;  // the closing tag of <script> or <style>
    for (std::size_t at = 0; at < html.size();) {
        const char c = html[at];
        if (c == '<') {
            const std::size_t end = html.find('>', at + 1);
            if (end == std::string_view::npos) {
                if (skipUntil.empty()) {
                    out.append(html.substr(at));  // a lone "<" is text
                }
                break;
            }
            const std::string_view tag = html.substr(at + 1, end - at - 1);
            const std::string name = TagName(tag);
            const bool closing = !tag.empty() && tag[0] == '/';
            if (!skipUntil.empty()) {
                // While skipping, tags are still read, but only the closing tag of the same name
                // ends it.
                if (closing && name == skipUntil) {
                    skipUntil.clear();
                }
            } else if (!closing && (name == "script" || name == "style")) {
                skipUntil = name;
            } else if (name == "br" || name == "div" || name == "p" || name == "li" ||
                       name == "tr" || name == "td") {
                // Closing tags count too, so text in neighbouring blocks does not run together;
                // tags not named here vanish without a space.
                out += ' ';
            }
            at = end + 1;
            continue;
        }
        if (!skipUntil.empty()) {
            at = html.find('<', at);
            if (at == std::string_view::npos) {
                break;
            }
            continue;
        }
        if (c != '&') {
            // Plain text up to the next tag or reference, in one piece.
            const std::size_t next = html.find_first_of("<&", at);
            const std::size_t end = next == std::string_view::npos ? html.size() : next;
            out.append(html.substr(at, end - at));
            at = end;
            continue;
        }
        const std::size_t end = ReferenceEnd(html, at);
        if (end != std::string_view::npos &&
            DecodeCharacterReference(html.substr(at + 1, end - at - 1), out)) {
            at = end + 1;
            continue;
        }
        // The "&" of "AT&T" starts no reference and is kept; moving on by one byte lets the text
        // after it be read as usual.
        out += c;
        ++at;
    }
    // Done once the tags are gone, so a sound reference with tags inside it is found too.
    return WithoutSoundReferences(out);
}

}  // namespace verbamatic
