/*
 * Indexes a tab-separated file of UTF-8 sentence pairs by the lower-case words of the English
 * side, and answers queries in GB18030. The constructor cuts the text into pairs kept as offsets
 * and lists, for each word, the sentences holding it. Find collects candidates from those lists,
 * ranks them by length and by whether the word itself occurs, then checks each against the
 * original spelling before converting it. The lists only narrow the search; FindItemInSentence has
 * the last say, and Blanked uses it too to find what to blank.
 */
#include "ExampleIndex.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

#include "ExampleChoice.h"
#include "GbkCodec.h"
#include "RegularFile.h"
#include "WordInSentence.h"

namespace verbamatic {

namespace {

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Calls `each` with every run of Latin letters in `text`, in order, and whether only spaces and
// hyphens part it from the run before ("look after", "e-mail"; not "look, after"). In GBK text
// the second byte of a character, which may look like a letter, is stepped over.
template <typename Each>
void ForEachToken(std::string_view text, Each each) {
    std::size_t i = 0;
    bool joined = true;
    while (i < text.size()) {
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

// Counts runs between spaces and tabs, unlike ForEachToken: "e-mail" is one word here but two
// tokens there, and a dash standing alone counts as a word.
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
    // Written as a sum because the sizes are unsigned: `tokens.size() - phrase.size()` would wrap
    // round when the sentence has fewer tokens than the phrase.
    for (std::size_t first = 0; first + phrase.size() <= tokens.size(); ++first) {
        std::size_t i = 0;
        // The first token's `joined` is ignored, as what stands before the phrase does not matter.
        // For "look after", the sentence "look, after" fails at the second token, whose `joined`
        // is false.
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

}  // namespace

// Lives on the heap behind `m_data`, so moving a CExampleIndex moves only the pointer and the
// views into `lowered` stay valid. Neither string may change once the index is built.
struct CExampleIndex::Data {
    struct Pair {
        // Byte offsets into `text`. They fit `lowered` as well, because lowering replaces single
        // bytes and keeps the length.
        std::uint32_t englishBegin;
        std::uint32_t englishLength;
        std::uint32_t chineseBegin;
        std::uint32_t chineseLength;
        std::uint32_t words;
    };
    std::string text;
    std::string lowered;  // the text with ASCII letters in lower case: the tokens point here
    std::vector<Pair> pairs;
    // Ids are positions in `pairs`; each list is ascending and without repeats.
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

// An index without pairs, which can be queried like a full one and finds nothing.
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
    // Must be done before the first token is indexed, since the map's keys are views of these
    // bytes.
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
        // A line is English, tab, translation, and optionally a tab with more fields, which are
        // ignored. Lines without a tab or with nothing before it are skipped.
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
        // For a line at offset 100 whose first tab is at 12 and second at 20, the English is 12
        // bytes from 100 and the translation 7 bytes from 113.
        const Data::Pair pair{static_cast<std::uint32_t>(begin),
                              static_cast<std::uint32_t>(firstTab),
                              static_cast<std::uint32_t>(begin + firstTab + 1),
                              static_cast<std::uint32_t>(secondTab - firstTab - 1),
                              static_cast<std::uint32_t>(WordCount(line.substr(0, firstTab)))};
        const auto id = static_cast<std::uint32_t>(data.pairs.size());
        data.pairs.push_back(pair);
        ForEachToken(data.LoweredEnglish(pair), [&](std::string_view token, bool) {
            auto& sentences = data.sentencesWith[token];
            // Pairs are indexed in order of id, so looking at the last entry is enough to keep a
            // sentence that repeats a word from being listed twice.
            if (sentences.empty() || sentences.back() != id) {
                sentences.push_back(id);
            }
        });
    }
}

// Nullopt means the file could not be read within `kFileLimit`; a file that was read but holds no
// usable line gives an empty index instead.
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

// Matches exact bytes, so the caller must pass lower case.
bool CExampleIndex::Knows(std::string_view lowered) const {
    return m_data->sentencesWith.contains(lowered);
}

// Copies the sentence with "____" in place of each span found. With a span from 3 to 7, "He went
// home." becomes "He ____ home.". A word without tokens leaves the sentence as it is.
std::string CExampleIndex::Blanked(std::string_view sentence, std::string_view word,
                                   const CIrregularForms* irregular) {
    const std::vector<std::string> tokens = ItemTokens(word);
    if (tokens.empty()) {
        return std::string(sentence);
    }
    // Only a single word has other forms; a phrase is looked for without any. No check for known
    // words is passed here, unlike in Find.
    const std::vector<std::string> forms =
        tokens.size() == 1 ? WordForms(tokens.front(), irregular) : std::vector<std::string>{};
    std::string blanked;
    std::size_t from = 0;
    // The copying relies on the spans coming in order and not overlapping, as `from` only moves
    // forward.
    for (const TextSpan& span : FindItemInSentence(sentence, word, forms, TextEncoding::Gbk)) {
        blanked.append(sentence.substr(from, span.begin - from));
        blanked += "____";
        from = span.end;
    }
    blanked.append(sentence.substr(from));
    return blanked;
}

// Works in stages: gather candidate ids from the word lists, keep one entry for each id, then walk
// them best first until `most` are found. `alsoKnown` may be empty; otherwise it vouches for words
// that the sentences lack. Fewer than `most` come back when the candidates run out.
std::vector<ExampleSentence> CExampleIndex::Find(std::string_view word, std::size_t most,
                                                 const CIrregularForms* irregular,
                                                 const IsKnownWord& alsoKnown) const {
    const Data& data = *m_data;
    std::vector<ExampleSentence> found;
    if (most == 0) {
        return found;
    }
    const std::vector<std::string> tokens = ItemTokens(word);
    if (tokens.empty()) {
        return found;
    }

    struct Candidate {
        std::uint32_t offLength;  // words away from a learner's length
        bool inflected;
        std::uint32_t words;
        std::uint32_t length;
        std::uint32_t id;
    };
    std::vector<Candidate> candidates;
    const auto add = [&](std::uint32_t id, bool inflected) {
        const Data::Pair& pair = data.pairs[id];
        // Longer sentences are dropped outright, before any ranking.
        if (pair.words <= kMostWords) {
            const auto off =
                static_cast<std::uint32_t>(ExampleChoice::DistanceFromLearnersLength(pair.words));
            candidates.push_back({off, inflected, pair.words, pair.englishLength, id});
        }
    };
    std::vector<std::string> forms;
    if (tokens.size() == 1) {
        // A form counts as known when either the sentences or the caller's other source has it.
        forms = WordForms(tokens.front(), irregular, [&](std::string_view other) {
            return Knows(other) || (alsoKnown && alsoKnown(other));
        });
        for (std::size_t f = 0; f < forms.size(); ++f) {
            const auto hit = data.sentencesWith.find(forms[f]);
            if (hit != data.sentencesWith.end()) {
                for (const std::uint32_t id : hit->second) {
                    // The first form is taken as the word itself and the later ones as
                    // inflections, which rank lower at equal distance.
                    add(id, f > 0);
                }
            }
        }
    } else {
        // A phrase must contain its first token, so that token's list is enough to search;
        // HoldsPhrase then checks the rest of the phrase in order.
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
        // False sorts before true, so for a sentence listed twice `std::unique` keeps the entry
        // that is not inflected.
        return std::tie(a.id, a.inflected) < std::tie(b.id, b.inflected);
    });
    candidates.erase(std::unique(candidates.begin(), candidates.end(),
                                 [](const Candidate& a, const Candidate& b) { return a.id == b.id; }),
                     candidates.end());
    const auto better = [](const Candidate& a, const Candidate& b) {
        // Distance from a learner's length outweighs the form: an inflected match in 8 words
        // (distance 0) beats the word itself in 4 (distance 1). The id comes last so that no two
        // candidates tie and the order is the same on every run.
        return std::tie(a.offLength, a.inflected, a.words, a.length, a.id) <
               std::tie(b.offLength, b.inflected, b.words, b.length, b.id);
    };
    // "the" is in half the sentences: only the best few are put in order, more only when
    // repeated or nearly repeated sentences use them up.
    std::size_t ordered = 0;
    std::vector<std::string_view> taken;
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        if (c == ordered) {
            // With `most` 3 the sorted part grows to 11, then 22, then 44, up to the number of
            // candidates. Sorting from `c` onwards is enough, as everything before it is already
            // in place and better than the rest.
            ordered = std::min(candidates.size(), std::max<std::size_t>(2 * ordered, most + 8));
            std::partial_sort(candidates.begin() + static_cast<std::ptrdiff_t>(c),
                              candidates.begin() + static_cast<std::ptrdiff_t>(ordered),
                              candidates.end(), better);
        }
        const Data::Pair& pair = data.pairs[candidates[c].id];
        const std::string_view english = data.English(pair);
        // The index holds words in small letters: a name ("United") is no form of a word.
        if (FindItemInSentence(english, word, forms, TextEncoding::Utf8).empty()) {
            continue;
        }
        // The same sentence often comes with several translations, and nearly the same one
        // with another subject: one is enough.
        if (std::any_of(taken.begin(), taken.end(), [&](std::string_view earlier) {
                return ExampleChoice::NearlySame(earlier, english);
            })) {
            continue;
        }
        // Matching and comparing above work on the UTF-8 text; only a sentence about to be
        // returned is converted.
        auto englishGbk = Utf8ToGb18030(english);
        auto chineseGbk = Utf8ToGb18030(data.Chinese(pair));
        if (!englishGbk || !chineseGbk) {
            continue;  // not UTF-8: nothing to show or say
        }
        // Noted only after both conversions succeed, so a pair that cannot be converted does not
        // shut out a similar one. The views point into `text`, which outlives this call.
        taken.push_back(english);
        found.push_back({std::move(*englishGbk), std::move(*chineseGbk)});
        if (found.size() == most) {
            break;
        }
    }
    return found;
}

}  // namespace verbamatic
