#include "ExampleIndex.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

#include "GbkCodec.h"
#include "GbkScan.h"
#include "RegularFile.h"

namespace verbamatic {

namespace {

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsVowel(char c) {
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

// Calls `each` with every run of Latin letters in `text`, in order, and whether only spaces and
// hyphens part it from the run before ("look after", "e-mail"; not "look, after"). In GBK text
// the second byte of a character, which may look like a letter, is stepped over.
enum class Encoding { Utf8, Gbk };
template <typename Each>
void ForEachToken(std::string_view text, Each each, Encoding encoding = Encoding::Utf8) {
    std::size_t i = 0;
    bool joined = true;
    while (i < text.size()) {
        if (encoding == Encoding::Gbk && gbk::IsLeadByte(static_cast<unsigned char>(text[i]))) {
            joined = false;
            i += 2;
            continue;
        }
        if (!IsLetter(text[i])) {
            joined = joined && (text[i] == ' ' || text[i] == '-');
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && IsLetter(text[i])) {
            ++i;
        }
        each(text.substr(start, i - start), joined);
        joined = true;
    }
}

std::size_t WordCount(std::string_view text) {
    std::size_t words = 0;
    bool inWord = false;
    for (const char c : text) {
        const bool space = c == ' ' || c == '\t';
        words += !space && !inWord ? 1 : 0;
        inWord = !space;
    }
    return words;
}

// Whether the words of `phrase` stand in `sentence` one after the other, parted only by spaces
// and hyphens.
bool HoldsPhrase(std::string_view sentence, const std::vector<std::string>& phrase) {
    std::vector<std::pair<std::string_view, bool>> tokens;
    ForEachToken(sentence,
                 [&](std::string_view token, bool joined) { tokens.emplace_back(token, joined); });
    for (std::size_t first = 0; first + phrase.size() <= tokens.size(); ++first) {
        std::size_t i = 0;
        while (i < phrase.size() && tokens[first + i].first == phrase[i] &&
               (i == 0 || tokens[first + i].second)) {
            ++i;
        }
        if (i == phrase.size()) {
            return true;
        }
    }
    return false;
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.ends_with(end);
}

}  // namespace

struct CExampleIndex::Data {
    struct Pair {
        std::uint32_t englishBegin;
        std::uint32_t englishLength;
        std::uint32_t chineseBegin;
        std::uint32_t chineseLength;
        std::uint32_t words;
    };
    std::string text;
    std::string lowered;  // the text with ASCII letters in lower case: the tokens point here
    std::vector<Pair> pairs;
    std::unordered_map<std::string_view, std::vector<std::uint32_t>> sentencesWith;

    std::string_view English(const Pair& pair) const {
        return std::string_view(text).substr(pair.englishBegin, pair.englishLength);
    }
    std::string_view LoweredEnglish(const Pair& pair) const {
        return std::string_view(lowered).substr(pair.englishBegin, pair.englishLength);
    }
    std::string_view Chinese(const Pair& pair) const {
        return std::string_view(text).substr(pair.chineseBegin, pair.chineseLength);
    }
};

CExampleIndex::CExampleIndex() : m_data(std::make_unique<Data>()) {}
CExampleIndex::~CExampleIndex() = default;
CExampleIndex::CExampleIndex(CExampleIndex&&) noexcept = default;
CExampleIndex& CExampleIndex::operator=(CExampleIndex&&) noexcept = default;

CExampleIndex::CExampleIndex(std::string text) : m_data(std::make_unique<Data>()) {
    Data& data = *m_data;
    if (text.size() >= UINT32_MAX) {
        return;  // offsets are 32-bit; no real file comes near
    }
    data.text = std::move(text);
    data.lowered = data.text;
    std::transform(data.lowered.begin(), data.lowered.end(), data.lowered.begin(), Lower);
    data.pairs.reserve(data.text.size() / 80);
    data.sentencesWith.reserve(32 * 1024);
    const std::string_view all = data.text;
    std::size_t lineStart = 0;
    while (lineStart < all.size()) {
        std::size_t lineEnd = all.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) {
            lineEnd = all.size();
        }
        std::string_view line = all.substr(lineStart, lineEnd - lineStart);
        const std::size_t begin = lineStart;
        lineStart = lineEnd + 1;
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        const std::size_t firstTab = line.find('\t');
        if (firstTab == std::string_view::npos || firstTab == 0) {
            continue;
        }
        std::size_t secondTab = line.find('\t', firstTab + 1);
        if (secondTab == std::string_view::npos) {
            secondTab = line.size();
        }
        if (secondTab == firstTab + 1) {
            continue;  // no translation
        }
        const Data::Pair pair{static_cast<std::uint32_t>(begin),
                              static_cast<std::uint32_t>(firstTab),
                              static_cast<std::uint32_t>(begin + firstTab + 1),
                              static_cast<std::uint32_t>(secondTab - firstTab - 1),
                              static_cast<std::uint32_t>(WordCount(line.substr(0, firstTab)))};
        const auto id = static_cast<std::uint32_t>(data.pairs.size());
        data.pairs.push_back(pair);
        ForEachToken(data.LoweredEnglish(pair), [&](std::string_view token, bool) {
            auto& sentences = data.sentencesWith[token];
            if (sentences.empty() || sentences.back() != id) {
                sentences.push_back(id);
            }
        });
    }
}

std::optional<CExampleIndex> CExampleIndex::Load(const std::filesystem::path& file) {
    RegularFileRead read = ReadRegularFile(file, kFileLimit);
    if (read.result != RegularFileRead::Result::Read) {
        return std::nullopt;
    }
    return CExampleIndex(std::move(read.bytes));
}

std::size_t CExampleIndex::PairCount() const {
    return m_data->pairs.size();
}

std::vector<std::string> CExampleIndex::FormsOf(std::string_view word) {
    std::vector<std::string> forms{std::string(word)};
    if (word.size() < 2) {
        return forms;  // "a" + "s" is another word, not a form of "a"
    }
    const std::string w(word);
    const char last = w.back();
    const char beforeLast = w[w.size() - 2];
    forms.push_back(w + "s");
    forms.push_back(w + "ing");
    if (EndsWith(w, "s") || EndsWith(w, "x") || EndsWith(w, "z") || EndsWith(w, "ch") ||
        EndsWith(w, "sh") || EndsWith(w, "o")) {
        forms.push_back(w + "es");
    }
    if (last == 'e') {
        forms.push_back(w + "d");
        if (!EndsWith(w, "ee") && !EndsWith(w, "ye") && !EndsWith(w, "oe")) {
            forms.push_back(w.substr(0, w.size() - 1) + "ing");  // make: making
        }
    } else {
        forms.push_back(w + "ed");
    }
    if (last == 'y' && !IsVowel(beforeLast)) {
        const std::string stem = w.substr(0, w.size() - 1);
        forms.push_back(stem + "ies");
        forms.push_back(stem + "ied");
    }
    // stop: stopped, stopping; not for "rain" (two vowels) nor "fix" (x, w, y never double).
    if (!IsVowel(last) && last != 'w' && last != 'x' && last != 'y' && IsVowel(beforeLast) &&
        (w.size() < 3 || !IsVowel(w[w.size() - 3]))) {
        forms.push_back(w + last + "ed");
        forms.push_back(w + last + "ing");
    }
    return forms;
}

std::string CExampleIndex::Blanked(std::string_view sentence, std::string_view word) {
    std::vector<std::string> phrase;
    ForEachToken(word, [&](std::string_view token, bool) {
        std::string lowered(token);
        std::transform(lowered.begin(), lowered.end(), lowered.begin(), Lower);
        phrase.push_back(std::move(lowered));
    });
    if (phrase.empty()) {
        return std::string(sentence);
    }
    const std::vector<std::string> forms =
        phrase.size() == 1 ? FormsOf(phrase.front()) : std::vector<std::string>{};
    struct Token {
        std::size_t begin;
        std::size_t end;
        std::string lowered;
        bool joined;
    };
    std::vector<Token> tokens;
    ForEachToken(sentence, [&](std::string_view token, bool joined) {
        std::string lowered(token);
        std::transform(lowered.begin(), lowered.end(), lowered.begin(), Lower);
        const auto begin = static_cast<std::size_t>(token.data() - sentence.data());
        tokens.push_back({begin, begin + token.size(), std::move(lowered), joined});
    }, Encoding::Gbk);
    // Spans to blank, in order: each whole word, or each whole phrase.
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (phrase.size() == 1) {
            if (std::find(forms.begin(), forms.end(), tokens[i].lowered) != forms.end()) {
                spans.emplace_back(tokens[i].begin, tokens[i].end);
            }
            continue;
        }
        std::size_t matched = 0;
        while (matched < phrase.size() && i + matched < tokens.size() &&
               tokens[i + matched].lowered == phrase[matched] &&
               (matched == 0 || tokens[i + matched].joined)) {
            ++matched;
        }
        if (matched == phrase.size()) {
            spans.emplace_back(tokens[i].begin, tokens[i + matched - 1].end);
            i += matched - 1;
        }
    }
    std::string blanked;
    std::size_t from = 0;
    for (const auto& [begin, end] : spans) {
        blanked.append(sentence.substr(from, begin - from));
        blanked += "____";
        from = end;
    }
    blanked.append(sentence.substr(from));
    return blanked;
}

std::vector<ExampleSentence> CExampleIndex::Find(std::string_view word, std::size_t most) const {
    const Data& data = *m_data;
    std::vector<ExampleSentence> found;
    if (most == 0) {
        return found;
    }
    // Only ASCII words: a GBK byte could pass for a letter of another word.
    if (std::any_of(word.begin(), word.end(),
                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        return found;
    }
    std::vector<std::string> tokens;
    ForEachToken(word, [&](std::string_view token, bool) {
        std::string lowered(token);
        std::transform(lowered.begin(), lowered.end(), lowered.begin(), Lower);
        tokens.push_back(std::move(lowered));
    });
    if (tokens.empty()) {
        return found;
    }

    struct Candidate {
        bool inflected;
        std::uint32_t words;
        std::uint32_t length;
        std::uint32_t id;
    };
    std::vector<Candidate> candidates;
    const auto add = [&](std::uint32_t id, bool inflected) {
        const Data::Pair& pair = data.pairs[id];
        if (pair.words <= kMostWords) {
            candidates.push_back({inflected, pair.words, pair.englishLength, id});
        }
    };
    if (tokens.size() == 1) {
        const std::vector<std::string> forms = FormsOf(tokens.front());
        for (std::size_t f = 0; f < forms.size(); ++f) {
            const auto hit = data.sentencesWith.find(forms[f]);
            if (hit != data.sentencesWith.end()) {
                for (const std::uint32_t id : hit->second) {
                    add(id, f > 0);
                }
            }
        }
    } else {
        const auto hit = data.sentencesWith.find(tokens.front());
        if (hit != data.sentencesWith.end()) {
            for (const std::uint32_t id : hit->second) {
                if (HoldsPhrase(data.LoweredEnglish(data.pairs[id]), tokens)) {
                    add(id, false);
                }
            }
        }
    }
    // A sentence with the word itself and an inflection of it counts as one with the word.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return std::tie(a.id, a.inflected) < std::tie(b.id, b.inflected);
    });
    candidates.erase(std::unique(candidates.begin(), candidates.end(),
                                 [](const Candidate& a, const Candidate& b) { return a.id == b.id; }),
                     candidates.end());
    const auto better = [](const Candidate& a, const Candidate& b) {
        return std::tie(a.inflected, a.words, a.length, a.id) <
               std::tie(b.inflected, b.words, b.length, b.id);
    };
    // "the" is in half the sentences: only the best few are put in order, more only when
    // repeated sentences use them up.
    std::size_t ordered = 0;
    std::vector<std::string_view> taken;
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        if (c == ordered) {
            ordered = std::min(candidates.size(), std::max<std::size_t>(2 * ordered, most + 8));
            std::partial_sort(candidates.begin() + static_cast<std::ptrdiff_t>(c),
                              candidates.begin() + static_cast<std::ptrdiff_t>(ordered),
                              candidates.end(), better);
        }
        const Data::Pair& pair = data.pairs[candidates[c].id];
        const std::string_view english = data.English(pair);
        // The same sentence often comes with several translations: one is enough.
        if (std::find(taken.begin(), taken.end(), english) != taken.end()) {
            continue;
        }
        auto englishGbk = Utf8ToGb18030(english);
        auto chineseGbk = Utf8ToGb18030(data.Chinese(pair));
        if (!englishGbk || !chineseGbk) {
            continue;  // not UTF-8: nothing to show or say
        }
        taken.push_back(english);
        found.push_back({std::move(*englishGbk), std::move(*chineseGbk)});
        if (found.size() == most) {
            break;
        }
    }
    return found;
}

}  // namespace verbamatic
