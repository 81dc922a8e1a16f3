/*
 * Rewrites GBK meanings through two ordered replacement tables with an upper-casing pass between
 * them. Each table is built on first use and kept, its Chinese text converted from UTF-8 so that
 * it matches the encoding of the meaning. Upper-casing has to come before the part-of-speech
 * table, whose abbreviations are capitals.
 */
#include "MeaningReader.h"

#include <vector>

#include "GbkCodec.h"
#include "GbkScan.h"

namespace verbamatic {

namespace {

struct GbkRule {
    std::string find;
    std::string replace;
};

const std::vector<GbkRule>& PunctuationRules() {
    // The three dots come before the single dot, which would otherwise delete them first.
    static const std::vector<GbkRule> rules = {
        {"...", Utf8ToGbk("什么").value()}, {"(", ""}, {")", ""}, {"/", " "}, {".", ""}};
    return rules;
}

const std::vector<GbkRule>& PartOfSpeechRules() {
    static const std::vector<GbkRule> rules = [] {
        std::vector<GbkRule> converted;
        for (const PartOfSpeech& row : PartOfSpeechTable) {
            converted.push_back(
                {std::string(row.abbreviation), Utf8ToGbk(row.chineseName).value()});
        }
        return converted;
    }();
    return rules;
}

// Lower-case ranges of GBK's double-byte letters: first byte, first and last second byte, and
// the distance down to the capital letter.
struct DoubleByteCase {
    unsigned char lead;
    unsigned char first;
    unsigned char last;
    unsigned char offset;
};
// The ranges apply to the second byte only: full-width a is A3 E1, and E1 less 20 gives A3 C1,
// full-width A.
constexpr DoubleByteCase kDoubleByteCases[] = {
    {0xA3, 0xE1, 0xFA, 0x20},  // full-width a-z
    {0xA6, 0xC1, 0xD8, 0x20},  // Greek
    {0xA7, 0xD1, 0xF1, 0x30},  // Cyrillic
};

}  // namespace

std::string ReplaceAllGbk(std::string_view text, std::string_view find, std::string_view replace) {
    std::string result;
    result.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t hit = gbk::FindText(text, find); hit != std::string_view::npos;
         hit = gbk::FindText(text, find, from)) {
        result.append(text, from, hit - from);
        result += replace;
        from = hit + find.size();
    }
    // The tail behind the last hit; without a hit `from` is still 0 and the whole text is copied.
    result.append(text, from);
    return result;
}

void UpperCaseGbk(std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (gbk::IsLeadByte(byte)) {
            if (i + 1 < text.size()) {
                const auto second = static_cast<unsigned char>(text[i + 1]);
                for (const DoubleByteCase& range : kDoubleByteCases) {
                    if (byte == range.lead && second >= range.first && second <= range.last) {
                        text[i + 1] = static_cast<char>(second - range.offset);
                    }
                }
            }
            // Steps over the second byte, which can have the value of an ASCII letter and would be
            // changed into another character's. A lead byte that ends the text stays as it is.
            ++i;
        } else if (byte >= 'a' && byte <= 'z') {
            text[i] = static_cast<char>(byte - 'a' + 'A');
        }
    }
}

std::string RewriteMeaning(std::string_view meaning, bool expandKinds) {
    std::string text(meaning);
    for (const GbkRule& rule : PunctuationRules()) {
        text = ReplaceAllGbk(text, rule.find, rule.replace);
    }
    UpperCaseGbk(text);
    // Later rows also scan what earlier rows put in, but the names hold no Latin letters, so none
    // is replaced again. "adj. 好" arrives here as "ADJ 好" and leaves as "形容词 好", or as " 好"
    // without `expandKinds`.
    for (const GbkRule& rule : PartOfSpeechRules()) {
        text = ReplaceAllGbk(text, rule.find, expandKinds ? std::string_view(rule.replace) : "");
    }
    return text;
}

}  // namespace verbamatic
