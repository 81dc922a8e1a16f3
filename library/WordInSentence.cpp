/*
 * Finds where a vocabulary item occurs in an example sentence and returns byte ranges into that
 * sentence. Item and sentence are cut into lowercased runs of ASCII letters by the same tokenizer,
 * which also records what stood between the runs. A one-word item is then compared with its
 * inflected forms, a phrase with consecutive tokens as spelled.
 */
#include "WordInSentence.h"

#include <algorithm>

#include "GbkScan.h"

namespace verbamatic {

namespace {

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsCapital(char c) {
    return c >= 'A' && c <= 'Z';
}

char Lower(char c) {
    return IsCapital(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), Lower);
    return lowered;
}

// begin and end are byte offsets into the tokenized text, end exclusive.
struct Token {
    std::size_t begin;
    std::size_t end;
    std::string lowered;
    bool joined;          // only spaces and hyphens part it from the token before
    bool startsSentence;  // nothing but quotes and brackets after the text's start or . ! ? :
    bool capital;
};

std::vector<Token> Tokens(std::string_view text, TextEncoding encoding) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    bool joined = true;
    bool sentenceStart = true;
    while (i < text.size()) {
        const char c = text[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            // Curly quotes and other marks outside ASCII neither join words nor end a sentence.
            joined = false;
            // A GBK character is skipped whole, because its second byte may look like a letter. A
            // lead byte at the very end moves i past the size, which the loop condition allows
            // for. In UTF-8 the continuation bytes come through this branch one by one.
            i += encoding == TextEncoding::Gbk && gbk::IsLeadByte(static_cast<unsigned char>(c))
                     ? 2
                     : 1;
            continue;
        }
        if (!IsLetter(c)) {
            // Once broken, the link stays broken until the next token: "well-known" gives two
            // joined tokens, "well, known" does not.
            joined = joined && (c == ' ' || c == '-');
            if (c == '.' || c == '!' || c == '?' || c == ':') {
                // Spaces, quotes and opening brackets leave the flag as it is, so in 'He left.
                // "Hope' the last token still starts a sentence; a comma or digit clears it.
                sentenceStart = true;
            } else if (c != ' ' && c != '"' && c != '\'' && c != '(' && c != '[' && c != '-') {
                sentenceStart = false;
            }
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && IsLetter(text[i])) {
            ++i;
        }
        const std::string_view token = text.substr(start, i - start);
        tokens.push_back({start, i, Lowered(token), joined, sentenceStart, IsCapital(token[0])});
        joined = true;
        sentenceStart = false;
    }
    return tokens;
}

}  // namespace

std::vector<std::string> ItemTokens(std::string_view item) {
    std::vector<std::string> words;
    if (std::any_of(item.begin(), item.end(),
                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        return words;  // only ASCII items: a GBK byte could pass for a letter
    }
    for (Token& token : Tokens(item, TextEncoding::Utf8)) {
        words.push_back(std::move(token.lowered));
    }
    return words;
}

std::vector<TextSpan> FindItemInSentence(std::string_view sentence, std::string_view item,
                                         const std::vector<std::string>& forms,
                                         TextEncoding encoding) {
    std::vector<TextSpan> spans;
    const std::vector<std::string> phrase = ItemTokens(item);
    // Empty for an item with non-ASCII bytes or without letters; neither is ever found.
    if (phrase.empty()) {
        return spans;
    }
    const auto firstLetter = std::find_if(item.begin(), item.end(), IsLetter);
    const bool itemIsName = firstLetter != item.end() && IsCapital(*firstLetter);
    const std::vector<Token> tokens = Tokens(sentence, encoding);
    // The item's own spelling may stand with a capital anywhere ("E-mail", "Hope"); only its
    // inflected forms are kept from names.
    const auto mayBe = [&](const Token& token) {
        // For the item "hope", a capitalized "Hopes" in mid-sentence is taken for a name and
        // refused, while "Hope" passes through the last condition.
        return !token.capital || token.startsSentence || itemIsName ||
               (phrase.size() == 1 && token.lowered == phrase.front());
    };
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (phrase.size() == 1) {
            // Forms are compared with lowercased tokens, so they must be lower case themselves.
            // Without forms, only the item's own spelling matches.
            const auto& candidates = forms.empty() ? phrase : forms;
            if (mayBe(tokens[i]) && std::find(candidates.begin(), candidates.end(),
                                              tokens[i].lowered) != candidates.end()) {
                spans.push_back({tokens[i].begin, tokens[i].end});
            }
            continue;
        }
        // Phrases use neither the forms nor the capital test. The first token's link to the one
        // before is irrelevant; the later ones must be joined, so "give up" is not found in "give,
        // up".
        std::size_t matched = 0;
        while (matched < phrase.size() && i + matched < tokens.size() &&
               tokens[i + matched].lowered == phrase[matched] &&
               (matched == 0 || tokens[i + matched].joined)) {
            ++matched;
        }
        if (matched == phrase.size()) {
            spans.push_back({tokens[i].begin, tokens[i + matched - 1].end});
            // Together with the loop's own increment this resumes after the match, so spans never
            // overlap.
            i += matched - 1;
        }
    }
    return spans;
}

}  // namespace verbamatic
