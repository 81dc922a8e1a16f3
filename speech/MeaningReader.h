#pragma once

#include <array>
#include <string>
#include <string_view>

namespace verbamatic {

struct PartOfSpeech {
    std::string_view abbreviation;
    std::string_view chineseName;  // UTF-8 here; the rewrite uses its GBK form
};

// Applied row by row in this order; the order decides the result (a shorter abbreviation listed
// first takes the letters of a longer one that follows). Four names end in a space on purpose.
inline constexpr std::array<PartOfSpeech, 28> PartOfSpeechTable{{
    {"ABBR", "省略语"},   {"ADJ", "形容词"},   {"ADJJ", "形容词"},
    {"ADV", "副词"},      {"ADW", "副词"},     {"ADV PART", "副词接语"},
    {"ART", "冠词"},      {"AUX", "助动词"},   {"A", "形容词"},
    {"CONJ", "连接词"},   {"C", "可数名词 "},  {"DEF", "定"},
    {"INF", "不定词"},    {"INT", "感叹词"},   {"PART ADJ", "分词形容词 "},
    {"PERS", "人称"},     {"PRON", "代词"},    {"INDEF", "不定"},
    {"PL", "复数"},       {"PP", "过去分词"},  {"PREF", "字首"},
    {"PREP", "介词"},     {"NUM", "数词"},     {"N", "名词"},
    {"U", "不可数名词 "}, {"VT", "及物动词 "}, {"VI", "不及物动词"},
    {"V", "动词"},
}};

// Turns a dictionary meaning (GBK) into text the Chinese voice can read: "..." becomes 什么,
// brackets and dots go, "/" becomes a space, Latin letters are upper-cased, and each
// part-of-speech abbreviation becomes its Chinese name (or goes, when `expandKinds` is off).
// Matching never starts or ends inside a double-byte character.
std::string RewriteMeaning(std::string_view meaning, bool expandKinds);

// Replaces every occurrence of `find` from left to right; the scan goes on behind each inserted
// text, so a rule never sees its own output. GBK-aware.
std::string ReplaceAllGbk(std::string_view text, std::string_view find, std::string_view replace);

// Upper-cases Latin letters, including the full-width, Greek and Cyrillic letters of GBK;
// Chinese characters are left alone.
void UpperCaseGbk(std::string& text);

}  // namespace verbamatic
