/*
 * Reads a word-book XML file as a stream, without building a tree. ReadWordbookXml appends decoded
 * text to a buffer, cuts out each stretch from an <item> start tag to "</item>", has
 * XmlElementText pull three child elements from it and hands them to the collector. What has been
 * dealt with is erased after each round, so the buffer holds little more than one item and the
 * newest piece. Tags are found by plain text search through FindStartTag.
 */
#include "WordbookXml.h"

#include "HtmlText.h"
#include "ImportedWord.h"
#include "TextReader.h"
#include "WordCollector.h"

namespace verbamatic {

namespace {

// An item's text larger than this is no word: the file is broken or made to exhaust memory.
constexpr std::size_t kMaxItemBytes = 1024 * 1024;

// A name must be followed by one of these, or a search for "word" would stop at "<wordbook>" and
// one for "item" at "<items>".
bool IsNameEnd(char c) {
    return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Where the start tag <name ...> begins at or after `from`, npos when there is none.
std::size_t FindStartTag(std::string_view text, std::string_view name, std::size_t from) {
    for (std::size_t at = text.find('<', from); at != std::string_view::npos;
         at = text.find('<', at + 1)) {
        // The character after the name must already be in the text. A tag cut off right behind its
        // name is therefore not found yet; ReadWordbookXml keeps the tail and searches again with
        // more text.
        if (text.substr(at + 1).starts_with(name) && at + 1 + name.size() < text.size() &&
            IsNameEnd(text[at + 1 + name.size()])) {
            return at;
        }
    }
    return std::string_view::npos;
}

// Decodes character data: references to the predefined entities and characters; any other
// reference stays as it is written.
void AppendCharacterData(std::string_view data, std::string& out) {
    for (std::size_t at = 0; at < data.size();) {
        if (data[at] == '&') {
            const std::size_t end = ReferenceEnd(data, at);
            // For "&#65;" at 0, `end` is 4, the name is "#65" and reading goes on at 5. With no
            // end the name is empty, and the "&" is copied like any other character, as it is when
            // decoding fails.
            const std::string_view name =
                end == std::string_view::npos ? std::string_view() : data.substr(at + 1, end - at - 1);
            if (name == "amp" || name == "lt" || name == "gt" || name == "quot" ||
                name == "apos" || (name.size() > 1 && name[0] == '#')) {
                if (DecodeCharacterReference(name, out)) {
                    at = end + 1;
                    continue;
                }
            }
        }
        out += data[at++];
    }
}

}  // namespace

// Asks for a few exact openings and not for any "<", so a plain list that starts with
// "<b>apple</b>" is left to the other formats.
bool LooksLikeXml(std::string_view text) {
    std::size_t at = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' ||
                                text[at] == '\n')) {
        ++at;
    }
    const std::string_view rest = text.substr(at);
    return rest.starts_with("<?xml") || rest.starts_with("<wordbook") ||
           rest.starts_with("<!DOCTYPE") || rest.starts_with("<!--");
}

std::string XmlElementText(std::string_view item, std::string_view name) {
    const std::size_t start = FindStartTag(item, name, 0);
    if (start == std::string_view::npos) {
        return {};
    }
    const std::size_t open = item.find('>', start);
    if (open == std::string_view::npos || item[open - 1] == '/') {
        return {};  // <name/>: empty
    }
    std::string out;
    // Counts the nested elements that are open, so that their end tags aren't taken for the
    // element's own. In "<trans>a<b>x</b>c</trans>" the depth goes 0, 1, 0, the next end tag stops
    // the loop, and the text is "axc".
    int depth = 0;
    for (std::size_t at = open + 1; at < item.size();) {
        if (item[at] != '<') {
            const std::size_t next = item.find('<', at);
            const std::size_t end = next == std::string_view::npos ? item.size() : next;
            AppendCharacterData(item.substr(at, end - at), out);
            at = end;
            continue;
        }
        const std::string_view rest = item.substr(at);
        // CDATA and comments are handled before ordinary tags because they may hold "<" and ">"
        // themselves. The 9 is the length of "<![CDATA["; a section that isn't closed runs to the
        // end of the item.
        if (rest.starts_with("<![CDATA[")) {
            const std::size_t end = item.find("]]>", at + 9);
            const std::size_t stop = end == std::string_view::npos ? item.size() : end;
            out.append(item.substr(at + 9, stop - at - 9));
            at = end == std::string_view::npos ? item.size() : end + 3;
        } else if (rest.starts_with("<!--")) {
            const std::size_t end = item.find("-->", at + 4);
            at = end == std::string_view::npos ? item.size() : end + 3;
        } else {
            const std::size_t end = item.find('>', at);
            if (end == std::string_view::npos) {
                break;
            }
            const std::string_view tag = item.substr(at + 1, end - at - 1);
            if (!tag.empty() && tag[0] == '/') {
                if (depth == 0) {
                    break;  // the element's own end
                }
                --depth;
            } else if (!tag.empty() && tag.back() != '/' && tag[0] != '?' && tag[0] != '!') {
                ++depth;
            }
            at = end + 1;
        }
    }
    return out;
}

void ReadWordbookXml(CTextReader& text, CWordCollector& collector) {
    std::string buffer;
    std::string piece;
    // Remembered across rounds, since the start tag itself is soon erased from the buffer.
    bool wordbook = false;
    for (bool more = true; more;) {
        // The text of the last call is still added and searched; `more` ends the loop after that
        // round.
        more = text.NextText(piece);
        buffer += piece;
        piece.clear();
        if (!wordbook && FindStartTag(buffer, "wordbook", 0) != std::string::npos) {
            wordbook = true;
        }
        std::size_t consumed = 0;
        for (;;) {
            const std::size_t start = FindStartTag(buffer, "item", consumed);
            if (start == std::string::npos) {
                // Keep a tail in which a start tag may be cut off.
                if (buffer.size() - consumed > 64) {
                    consumed = buffer.size() - 64;
                }
                break;
            }
            const std::size_t end = buffer.find("</item>", start);
            if (end == std::string::npos) {
                // The unfinished item moves to the front of the buffer and is searched again when
                // more text has come. The size limit keeps both the buffer and this repeated
                // search bounded.
                consumed = start;
                if (buffer.size() - start > kMaxItemBytes) {
                    throw CImportError("XML 文件中有一个 <item> 超过 1 MB, 这不像单词本.");
                }
                break;
            }
            // A view into `buffer`, to be used before the erase below.
            const std::string_view item = std::string_view(buffer).substr(start, end - start);
            collector.Add(XmlElementText(item, "word"), XmlElementText(item, "phonetic"),
                          XmlElementText(item, "trans"));
            // 7 is the length of "</item>".
            consumed = end + 7;
        }
        // An item still open when the text has ended means the file was cut off, and the import
        // fails instead of losing that word silently.
        if (!more && FindStartTag(buffer, "item", consumed) != std::string::npos) {
            throw CImportError("XML 文件不完整: 最后一个 <item> 没有结束.");
        }
        buffer.erase(0, consumed);
    }
    // Checked at the very end, when words may already be in the collector; the exception makes
    // ReadWordList return a failure without them.
    if (!wordbook) {
        throw CImportError("这个 XML 文件不是有道词典导出的单词本 (没有 <wordbook>).");
    }
}

}  // namespace verbamatic
