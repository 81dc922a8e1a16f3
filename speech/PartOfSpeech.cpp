#include "PartOfSpeech.h"

#include <array>
#include <utility>

#include "GbkCodec.h"

namespace verbamatic {

namespace {

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The meaning reader's marks and what each says of the word's part of speech. "c." and "u."
// are countable and uncountable nouns.
constexpr std::array<std::pair<std::string_view, PartOfSpeech>, 26> kMarks{{
    {"abbr", PartOfSpeech::Other},   {"adj", PartOfSpeech::Adjective},
    {"adjj", PartOfSpeech::Adjective}, {"adv", PartOfSpeech::Adverb},
    {"adw", PartOfSpeech::Adverb},   {"art", PartOfSpeech::Other},
    {"aux", PartOfSpeech::Verb},     {"a", PartOfSpeech::Adjective},
    {"conj", PartOfSpeech::Other},   {"c", PartOfSpeech::Noun},
    {"def", PartOfSpeech::Other},    {"inf", PartOfSpeech::Other},
    {"int", PartOfSpeech::Other},    {"pers", PartOfSpeech::Other},
    {"pron", PartOfSpeech::Other},   {"indef", PartOfSpeech::Other},
    {"pl", PartOfSpeech::Noun},      {"pp", PartOfSpeech::Other},
    {"pref", PartOfSpeech::Other},   {"prep", PartOfSpeech::Other},
    {"num", PartOfSpeech::Other},    {"n", PartOfSpeech::Noun},
    {"u", PartOfSpeech::Noun},       {"vt", PartOfSpeech::Verb},
    {"vi", PartOfSpeech::Verb},      {"v", PartOfSpeech::Verb},
}};

struct Mark {
    std::size_t start = 0;
    PartOfSpeech part = PartOfSpeech::None;
};

// Each mark of a UTF-8 meaning, in order. Working on UTF-8 keeps the second byte of a GBK
// character from ever being read as a letter.
std::vector<Mark> Marks(std::string_view text) {
    std::vector<Mark> marks;
    for (std::size_t i = 0; i < text.size();) {
        if (!IsLetter(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        std::string run;
        while (end < text.size() && IsLetter(text[end])) {
            run += Lower(text[end++]);
        }
        const bool alone = i == 0 || !(IsLetter(text[i - 1]) || text[i - 1] == '\'');
        const bool closed = end < text.size() &&
                            (text[end] == '.' || text[end] == '&' || text[end] == '/');
        if (alone && closed) {
            for (const auto& [mark, part] : kMarks) {
                if (mark == run) {
                    marks.push_back({i, part});
                    break;
                }
            }
        }
        i = end;
    }
    return marks;
}

}  // namespace

PartOfSpeech FirstPartOfSpeech(std::string_view meaning) {
    const std::vector<Mark> marks = Marks(GbkToUtf8(meaning));
    return marks.empty() ? PartOfSpeech::None : marks.front().part;
}

const char* LexiconPartOfSpeech(PartOfSpeech part) {
    switch (part) {
        case PartOfSpeech::Noun:
            return "n";
        case PartOfSpeech::Verb:
            return "v";
        case PartOfSpeech::Adjective:
            return "j";
        default:
            return nullptr;
    }
}

std::vector<std::string> MeaningParts(std::string_view meaning) {
    const std::string text = GbkToUtf8(meaning);
    const std::vector<Mark> marks = Marks(text);
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t m = 1; m < marks.size(); ++m) {
        // "n&v." is one mark of two parts: cut only where the text between them holds more.
        if (marks[m].start <= from + 2) {
            continue;
        }
        parts.push_back(text.substr(from, marks[m].start - from));
        from = marks[m].start;
    }
    parts.push_back(text.substr(from));
    for (std::string& part : parts) {
        part = Utf8ToGb18030(part).value_or(std::string());
    }
    return parts;
}

}  // namespace verbamatic
