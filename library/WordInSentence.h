#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace verbamatic {

struct TextSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

enum class TextEncoding { Utf8, Gbk };

// The item's words, lower case: one for a word, several for a phrase ("look after", "e-mail").
std::vector<std::string> ItemTokens(std::string_view item);

// Where an item stands in a sentence, as byte spans in order: each whole word that is one of
// `forms` (a one-word item), or each whole phrase, its words parted only by spaces and hyphens.
// Case aside, except that a word written with a capital inside a sentence is a name ("the United
// States"), never an inflected form of an item written in small letters (unit); the first word
// of a sentence may be either, and the item's own spelling and a phrase may stand either way. In GBK text the second byte of a character, which may look like a
// letter, is stepped over.
std::vector<TextSpan> FindItemInSentence(std::string_view sentence, std::string_view item,
                                         const std::vector<std::string>& forms,
                                         TextEncoding encoding);

}  // namespace verbamatic
