#include "Heteronyms.h"

#include <algorithm>
#include <array>

#include "GbkCodec.h"

namespace verbamatic {

namespace {

// Which parts of speech a row holds for.
enum Parts : unsigned {
    kNoun = 1u << static_cast<unsigned>(PartOfSpeech::Noun),
    kVerb = 1u << static_cast<unsigned>(PartOfSpeech::Verb),
    kAdjective = 1u << static_cast<unsigned>(PartOfSpeech::Adjective),
    kAdverb = 1u << static_cast<unsigned>(PartOfSpeech::Adverb),
    kNone = 1u << static_cast<unsigned>(PartOfSpeech::None),
    kOther = 1u << static_cast<unsigned>(PartOfSpeech::Other),
    kAny = ~0u,
};

struct Row {
    std::string_view word;
    unsigned parts;
    std::string_view gloss;  // UTF-8; the row holds where the first gloss holds it (empty: any)
    std::string_view phones;
};

// The first row that fits wins: rows with a gloss come before the row for the rest of their
// part of speech.
constexpr std::array<Row, 30> kRows{{
    {"read", kAdjective, "", "r eh1 d"},  // well-read: 博学的
    {"read", kAny, "", "r iy1 d"},
    {"lead", kNoun | kNone | kAdjective, "铅", "l eh1 d"},
    {"lead", kAny, "", "l iy1 d"},
    {"wound", kAny, "缠", "w aw1 n d"},  // wind 的过去式
    {"wound", kAny, "wind", "w aw1 n d"},
    {"wound", kAny, "", "w uw1 n d"},
    {"bow", kNoun | kNone, "弓", "b ow1"},
    {"bow", kNoun | kNone, "结", "b ow1"},  // 蝴蝶结
    {"bow", kAny, "", "b aw1"},
    {"row", kAny, "吵", "r aw1"},
    {"tear", kNoun | kNone, "撕", "t eh1 r"},
    {"tear", kNoun | kNone, "裂", "t eh1 r"},
    {"close", kNoun, "结束", "k l ow1 z"},
    {"close", kNoun, "末", "k l ow1 z"},
    {"minute", kAdjective, "", "m ay0 n uw1 t"},
    {"content", kAdjective, "", "k ax0 n t eh1 n t"},
    {"content", kNoun | kNone, "满", "k ax0 n t eh1 n t"},  // 满足
    {"invalid", kAdjective | kNone, "", "ih0 n v ae1 l ih0 d"},
    {"does", kNoun, "鹿", "d ow1 z"},
    {"does", kAny, "", "d ah1 z"},
    {"dove", kVerb, "", "d ow1 v"},  // dive 的过去式
    {"bass", kAny, "鲈", "b ae1 s"},
    {"bass", kAny, "", "b ey1 s"},
    {"sow", kVerb | kNone, "", "s ow1"},
    {"resume", kNoun, "", "r eh1 z ax0 m ey2"},
    {"address", kVerb, "", "ax0 d r eh1 s"},
    {"intimate", kVerb, "", "ih1 n t ax0 m ey2 t"},
    {"entrance", kVerb, "", "ih0 n t r ae1 n s"},
    {"live", kAdjective | kAdverb, "", "l ay1 v"},
}};

// The meaning's first gloss: from after its first mark to the first separator.
std::string FirstGloss(std::string_view meaning) {
    const std::string text = GbkToUtf8(meaning);
    std::size_t start = text.find('.');
    start = start == std::string::npos ? 0 : start + 1;
    while (start < text.size() && (text[start] == ' ' || text[start] == '&')) {
        ++start;
    }
    std::size_t end = text.size();
    for (std::string_view separator : {"；", "，", "、", ";", ","}) {
        end = std::min(end, text.find(separator, start));
    }
    return text.substr(start, end - start);
}

}  // namespace

std::optional<std::string> HeteronymPhones(std::string_view word, PartOfSpeech part,
                                           std::string_view meaning) {
    const unsigned bit = 1u << static_cast<unsigned>(part);
    std::string gloss;
    bool glossMade = false;
    for (const Row& row : kRows) {
        if (row.word != word || (row.parts & bit) == 0) {
            continue;
        }
        if (!row.gloss.empty()) {
            if (!glossMade) {
                gloss = FirstGloss(meaning);
                glossMade = true;
            }
            if (gloss.find(row.gloss) == std::string::npos) {
                continue;
            }
        }
        return std::string(row.phones);
    }
    return std::nullopt;
}

}  // namespace verbamatic
