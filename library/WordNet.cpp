/*
 * Loads dictionary files into one long text of definitions and example phrases and answers queries
 * from tables of 32-bit positions into it. Load reads the files, then runs ReadData and ReadIndex
 * for each part of speech, and IndexExamples last, when the text no longer grows. A definition is
 * reached from lemma to index line to file offset to synset. An example is reached from a word
 * form through the postings, then checked, ranked and thinned of near repeats. Texts stay in UTF-8
 * inside and are turned into GB18030 as results are built.
 */
#include "WordNet.h"

#include <algorithm>
#include <charconv>
#include <charconv>
#include <cstdint>
#include <tuple>
#include <unordered_map>

#include "ExampleChoice.h"
#include "GbkCodec.h"
#include "RegularFile.h"
#include "WordInSentence.h"

namespace verbamatic {

namespace {

// The limit handed to ReadRegularFile for each file. Four data files of this size come to 256 MiB,
// which the 32-bit positions below can hold.
constexpr std::size_t kFileLimit = 64 * 1024 * 1024;
// A part's number is its place in this list. kClasses and the arrays of four in Data follow the
// same order, so a change here must be made in kClasses too.
constexpr std::array<const char*, 4> kParts{"noun", "verb", "adj", "adv"};
constexpr std::array<WordClass, 4> kClasses{WordClass::Noun, WordClass::Verb,
                                             WordClass::Adjective, WordClass::Adverb};

// ASCII letters only, whatever the locale. The bytes of a longer UTF-8 character are not letters,
// so IndexExamples ends a word at them.
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Changes one byte into one byte, so a lowered copy keeps the length and positions of its source.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The semicolon counts as space because it parts a definition from its first example: for `a
// thing; "x"` the text before the quote is cut down to `a thing`. "\r" is dropped for lines that
// end in CR LF. The result is a view into the same memory.
std::string_view Trimmed(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == ';' || c == '\r' || c == '\t'; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Counts runs of anything but spaces, so "a well-known man" has three words, though IndexExamples
// files it under four.
std::size_t CountWords(std::string_view text) {
    std::size_t words = 0;
    bool inWord = false;
    for (const char c : text) {
        const bool space = c == ' ';
        words += !space && !inWord ? 1 : 0;
        inWord = !space;
    }
    return words;
}

// Passes each line without its "\n" but with a "\r" if there is one. Empty lines are passed too, a
// last line needs no line end, and an empty text gives no call.
template <typename Each>
void ForEachLine(std::string_view text, Each each) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        each(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

// The keys of examplesWith are views into `lowered`, so that string must not change once
// IndexExamples has run. CWordNet holds this struct by pointer, so moving a CWordNet leaves the
// strings where they are and the views good.
struct CWordNet::Data {
    struct Synset {
        WordClass wordClass;
        std::uint32_t definitionBegin;
        std::uint32_t definitionLength;
    };
    // `begin` and `length` are bytes in `text`, and `synset` is an index into `synsets`. Nothing
    // parts neighbouring pieces in `text`; these numbers alone tell where one stops.
    struct Example {
        std::uint32_t begin;
        std::uint32_t length;
        std::uint32_t words;
        std::uint32_t synset;
    };
    std::string text;     // definitions and examples, one after the other
    std::string lowered;  // the same in small letters: the index's keys point here
    std::vector<Synset> synsets;
    // Must ascend, as Senses searches by halving; ReadData adds them in file order, so the file
    // has to be sorted. Each list runs in step with its part's stretch of `synsets`.
    std::array<std::vector<std::uint32_t>, 4> offsets;  // each part's synsets by file offset
    // Where each part's stretch of `synsets` starts. If the first part has 3 synsets, the second
    // part starts at 3, and its offset at place 1 belongs to synset 4.
    std::array<std::uint32_t, 4> firstSynset{};
    std::vector<Example> examples;
    // Each word of the examples (small letters) to its run in `postings`: the examples that use
    // it, in order.
    std::unordered_map<std::string_view, std::pair<std::uint32_t, std::uint32_t>> examplesWith;
    // Example ids, rising within a word's run. The pair in examplesWith holds the run's start and
    // the place after its end, not its length.
    std::vector<std::uint32_t> postings;
    // Each part's index file, kept as read: its lines are sorted by lemma (small letters, "_"
    // for spaces), so a lemma's line is found by halving, with nothing built at load.
    std::array<std::string, 4> indexes;
    std::array<std::vector<std::uint32_t>, 4> indexLines;  // where each lemma line starts
    CIrregularForms irregular;

    // The view is good until `text` grows, so it is meant for use after loading.
    std::string_view Span(std::uint32_t begin, std::uint32_t length) const {
        return std::string_view(text).substr(begin, length);
    }

    void ReadData(std::size_t part, std::string_view file);
    void ReadIndex(std::size_t part, std::string file);
    void IndexExamples();
    // The synsets of a lemma (small letters, spaces or "_") in one part, the commonest first.
    std::vector<std::uint32_t> Senses(std::size_t part, std::string_view lemma) const;
    std::vector<std::uint32_t> Senses(std::string_view lemma) const;
};

// Makes one synset of each line that starts with a number and has a " | " before its gloss; other
// lines are passed over. An empty file still sets firstSynset, which keeps the numbering of the
// later parts right.
void CWordNet::Data::ReadData(std::size_t part, std::string_view file) {
    firstSynset[part] = static_cast<std::uint32_t>(synsets.size());
    ForEachLine(file, [&](std::string_view line) {
        if (line.empty() || line.front() == ' ') {
            return;  // the licence at the top of each file
        }
        const std::size_t bar = line.find(" | ");
        if (bar == std::string_view::npos) {
            return;
        }
        std::uint32_t offset = 0;
        // The first field has to be all digits. The check comes before anything is stored, so a
        // rejected line leaves no half-made synset.
        for (const char c : line.substr(0, line.find(' '))) {
            if (c < '0' || c > '9') {
                return;
            }
            offset = offset * 10 + static_cast<std::uint32_t>(c - '0');
        }
        const std::string_view gloss = line.substr(bar + 3);
        const auto id = static_cast<std::uint32_t>(synsets.size());
        // Without a quote this is npos, the whole gloss becomes the definition, and the loop over
        // examples does not start.
        const std::size_t quote = gloss.find('"');
        const std::string_view definition = Trimmed(gloss.substr(0, quote));
        // The definition's position is the size of `text` before the append, so this must come
        // first.
        synsets.push_back({kClasses[part], static_cast<std::uint32_t>(text.size()),
                           static_cast<std::uint32_t>(definition.size())});
        text.append(definition);
        offsets[part].push_back(offset);
        // "definition; "example"; "example"- Author"
        std::size_t at = quote;
        // Goes from one pair of quotes to the next. In `"he went"; "go on"- X` it takes "he went"
        // and "go on", while the "; " between them and the author after them are skipped. A quote
        // that is never closed ends the walk.
        while (at != std::string_view::npos && at < gloss.size()) {
            const std::size_t close = gloss.find('"', at + 1);
            if (close == std::string_view::npos) {
                break;
            }
            const std::string_view example = Trimmed(gloss.substr(at + 1, close - at - 1));
            if (!example.empty()) {
                examples.push_back({static_cast<std::uint32_t>(text.size()),
                                    static_cast<std::uint32_t>(example.size()),
                                    static_cast<std::uint32_t>(CountWords(example)), id});
                text.append(example);
            }
            at = gloss.find('"', close + 1);
        }
    });
}

// The file is moved into place first and then scanned there. Line starts are kept as numbers, four
// bytes a line, rather than as copies of the lemmas.
void CWordNet::Data::ReadIndex(std::size_t part, std::string file) {
    indexes[part] = std::move(file);
    const std::string_view text = indexes[part];
    std::vector<std::uint32_t>& lines = indexLines[part];
    lines.reserve(text.size() / 30);
    std::size_t start = 0;
    while (start < text.size()) {
        // npos is the largest size_t, so the smaller of the two is the end of the text when the
        // last line has no line end.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (end > start && text[start] != ' ') {  // the licence's lines begin with spaces
            lines.push_back(static_cast<std::uint32_t>(start));
        }
        start = end + 1;
    }
}

// Finds the lemma's line by halving, takes the offsets at its end and turns each into an index
// into `synsets`, in the line's order. An unknown lemma or a line that does not fit the layout
// gives an empty list.
std::vector<std::uint32_t> CWordNet::Data::Senses(std::size_t part, std::string_view lemma) const {
    std::vector<std::uint32_t> found;
    std::string key(lemma);
    std::replace(key.begin(), key.end(), ' ', '_');
    const std::string_view text = indexes[part];
    const auto lemmaAt = [&](std::uint32_t start) {
        const std::size_t space = text.find(' ', start);
        return text.substr(start, (space == std::string_view::npos ? text.size() : space) - start);
    };
    const std::vector<std::uint32_t>& lines = indexLines[part];
    // Compares byte by byte, "_" included, so the file must be sorted the same way for the halving
    // to work.
    const auto line = std::lower_bound(lines.begin(), lines.end(), key,
                                       [&](std::uint32_t start, const std::string& wanted) {
                                           return lemmaAt(start) < std::string_view(wanted);
                                       });
    // lower_bound stops at the first lemma not less than the key, which may be a different one.
    if (line == lines.end() || lemmaAt(*line) != key) {
        return found;
    }
    // lemma pos synset_cnt p_cnt [ptr_symbol...] sense_cnt tagsense_cnt synset_offset...: the
    // offsets are the line's last synset_cnt fields.
    std::size_t end = std::min(text.find('\n', *line), text.size());
    const std::string_view fields = text.substr(*line, end - *line);
    // Starts the search past the space after the lemma. In "dog n 7 ..." the key is 3 long, the
    // search starts at the "n" in place 4 and finds the space at 5, and the count is read from 6.
    const std::size_t countAt = fields.find(' ', key.size() + 1);
    std::uint32_t count = 0;
    if (countAt == std::string_view::npos ||
        std::from_chars(fields.data() + countAt + 1, fields.data() + fields.size(), count).ec !=
            std::errc()) {
        return found;
    }
    // Blanks after the last field would be taken for field breaks by the backward walk, so they
    // are cut off first.
    std::size_t last = fields.size();
    while (last > 0 && (fields[last - 1] == ' ' || fields[last - 1] == '\r')) {
        --last;
    }
    std::size_t begin = last;
    // Steps back over one field a turn. With a count of 2 and an end of "... 1 00000100 00000200",
    // `begin` goes to the space before 00000200 and then to the one before 00000100. Reaching the
    // lemma means that the line has fewer fields than it claims, and nothing is returned.
    for (std::uint32_t field = 0; field < count; ++field) {
        begin = fields.rfind(' ', begin - 1);
        if (begin == std::string_view::npos || begin <= key.size()) {
            return found;
        }
    }
    const std::vector<std::uint32_t>& partOffsets = offsets[part];
    const char* at = fields.data() + begin + 1;
    const char* const stop = fields.data() + last;
    // from_chars does not skip spaces, so exactly one is stepped over after each number. A count
    // of zero puts `at` beyond `stop`, and the loop does not run.
    while (at < stop) {
        std::uint32_t offset = 0;
        const auto parsed = std::from_chars(at, stop, offset);
        if (parsed.ec != std::errc()) {
            break;
        }
        // An offset that has no synset in the data file is left out, and the others still count.
        const auto synset = std::lower_bound(partOffsets.begin(), partOffsets.end(), offset);
        if (synset != partOffsets.end() && *synset == offset) {
            found.push_back(firstSynset[part] +
                            static_cast<std::uint32_t>(synset - partOffsets.begin()));
        }
        at = parsed.ptr + 1;
    }
    return found;
}

// Joins the parts in the order of kParts, so "commonest first" holds within each part, not across
// them.
std::vector<std::uint32_t> CWordNet::Data::Senses(std::string_view lemma) const {
    std::vector<std::uint32_t> all;
    for (std::size_t part = 0; part < kParts.size(); ++part) {
        const std::vector<std::uint32_t> some = Senses(part, lemma);
        all.insert(all.end(), some.begin(), some.end());
    }
    return all;
}

// Must run after the last ReadData, as it copies the finished text and points its keys into the
// copy.
void CWordNet::Data::IndexExamples() {
    // Definitions are copied along with the examples so that the same begin and length fit both
    // strings.
    lowered = text;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), Lower);
    // One flat list sorted once costs far less than a growing list for every word.
    std::vector<std::pair<std::string_view, std::uint32_t>> uses;
    uses.reserve(examples.size() * 10);
    for (std::uint32_t id = 0; id < examples.size(); ++id) {
        const std::string_view example =
            std::string_view(lowered).substr(examples[id].begin, examples[id].length);
        std::size_t i = 0;
        // A word is a run of letters: "don't" is filed under "don" and "t", and "well-known" under
        // "well" and "known".
        while (i < example.size()) {
            if (!IsLetter(example[i])) {
                ++i;
                continue;
            }
            const std::size_t start = i;
            while (i < example.size() && IsLetter(example[i])) {
                ++i;
            }
            uses.emplace_back(example.substr(start, i - start), id);
        }
    }
    // Sorted by word and then by id, which brings each word's uses together in rising order. A
    // word used twice in one example leaves two equal pairs, and one of them is dropped.
    std::sort(uses.begin(), uses.end());
    uses.erase(std::unique(uses.begin(), uses.end()), uses.end());
    postings.reserve(uses.size());
    examplesWith.reserve(uses.size() / 8);
    for (std::size_t i = 0; i < uses.size();) {
        const std::string_view word = uses[i].first;
        const auto begin = static_cast<std::uint32_t>(postings.size());
        // For the uses (cat, 2), (cat, 5), (dog, 2) the postings become 2, 5, 2, with cat at 0 to
        // 2 and dog at 2 to 3.
        for (; i < uses.size() && uses[i].first == word; ++i) {
            postings.push_back(uses[i].second);
        }
        examplesWith.emplace(word, std::pair(begin, static_cast<std::uint32_t>(postings.size())));
    }
}

std::filesystem::path CWordNet::SystemFolder() {
    return "/usr/share/wordnet";
}

// Starts with empty tables, so queries on a CWordNet that was not loaded find nothing. The special
// members are defined here because unique_ptr needs the full Data type to destroy it.
CWordNet::CWordNet() : m_data(std::make_unique<Data>()) {}
CWordNet::~CWordNet() = default;
// Hands over the pointer alone. The object moved from has no Data left, and the queries below need
// one, so it may only be destroyed or assigned to.
CWordNet::CWordNet(CWordNet&&) noexcept = default;
CWordNet& CWordNet::operator=(CWordNet&&) noexcept = default;

// Reads all the files before building anything. A missing index file leaves its part without
// lemmas, but the examples of that part can still be found.
std::optional<CWordNet> CWordNet::Load(const std::filesystem::path& folder) {
    std::array<std::string, 4> dataFiles;
    std::string exceptionLists;
    bool any = false;
    std::array<std::string, 4> indexes;
    for (std::size_t part = 0; part < kParts.size(); ++part) {
        RegularFileRead data =
            ReadRegularFile(folder / (std::string("data.") + kParts[part]), kFileLimit);
        if (data.result == RegularFileRead::Result::Read) {
            dataFiles[part] = std::move(data.bytes);
            any = true;
            RegularFileRead index =
                ReadRegularFile(folder / (std::string("index.") + kParts[part]), kFileLimit);
            if (index.result == RegularFileRead::Result::Read) {
                indexes[part] = std::move(index.bytes);
            }
        }
        // Read whether or not the part's data file was there.
        RegularFileRead exceptions =
            ReadRegularFile(folder / (std::string(kParts[part]) + ".exc"), kFileLimit);
        if (exceptions.result == RegularFileRead::Result::Read) {
            exceptionLists += exceptions.bytes;
            // Keeps the last line of one list from running into the first line of the next when it
            // has no line end.
            exceptionLists += '\n';
        }
    }
    if (!any) {
        return std::nullopt;
    }
    CWordNet wordNet;
    Data& data = *wordNet.m_data;
    data.text.reserve(8 * 1024 * 1024);
    // A part that was not read is an empty string here and still goes through both calls, so its
    // tables are set up and stay empty.
    for (std::size_t part = 0; part < kParts.size(); ++part) {
        data.ReadData(part, dataFiles[part]);
        dataFiles[part] = std::string();  // the copy kept is the glosses only
        data.ReadIndex(part, std::move(indexes[part]));
    }
    data.irregular.AddExceptions(exceptionLists);
    data.IndexExamples();
    return wordNet;
}

// The reference lives as long as Data does, and so outlasts a move of the CWordNet.
const CIrregularForms& CWordNet::Irregular() const {
    return m_data->irregular;
}

// Stops at the first part that has a sense. A lemma in the index counts only if at least one of
// its offsets leads to a loaded synset. Find hands this to WordForms as its test of other words.
bool CWordNet::Knows(std::string_view lowered) const {
    for (std::size_t part = 0; part < kParts.size(); ++part) {
        if (!m_data->Senses(part, lowered).empty()) {
            return true;
        }
    }
    return false;
}

// Includes examples that Find passes over as too long.
std::size_t CWordNet::ExampleCount() const {
    return m_data->examples.size();
}

// Looks the lemma up in the parts that fit the class, then converts each definition. One that
// can't be converted is left out.
std::vector<std::string> CWordNet::Definitions(std::string_view word, WordClass wordClass) const {
    const Data& data = *m_data;
    std::vector<std::string> definitions;
    const std::vector<std::string> tokens = ItemTokens(word);
    if (tokens.empty()) {
        return definitions;
    }
    // Joining the tokens with single spaces evens out case and hyphens, so "Look After" becomes
    // "look after", which Senses seeks as "look_after".
    std::string lemma;
    for (const std::string& token : tokens) {
        lemma += (lemma.empty() ? "" : " ") + token;
    }
    const bool anyClass = wordClass == WordClass::None || wordClass == WordClass::Other;
    std::vector<std::uint32_t> senses;
    for (std::size_t part = 0; part < kParts.size(); ++part) {
        if (anyClass || kClasses[part] == wordClass) {
            const std::vector<std::uint32_t> some = data.Senses(part, lemma);
            senses.insert(senses.end(), some.begin(), some.end());
        }
    }
    // The tokens have lost their hyphens: "e-mail" was sought as "e_mail". If that gave nothing in
    // the wanted class, the spelling with its hyphens is tried.
    if (senses.empty() && word.find('-') != std::string_view::npos) {
        std::string hyphened(word);
        std::transform(hyphened.begin(), hyphened.end(), hyphened.begin(), Lower);
        for (std::size_t part = 0; part < kParts.size(); ++part) {
            if (anyClass || kClasses[part] == wordClass) {
                const std::vector<std::uint32_t> some = data.Senses(part, hyphened);
                senses.insert(senses.end(), some.begin(), some.end());
            }
        }
    }
    for (const std::uint32_t id : senses) {
        const Data::Synset& synset = data.synsets[id];
        if ((!anyClass && synset.wordClass != wordClass) || synset.definitionLength == 0) {
            continue;
        }
        if (auto gbk = Utf8ToGb18030(data.Span(synset.definitionBegin, synset.definitionLength))) {
            // Senses may share a wording; the first one keeps its place and later ones are
            // dropped.
            if (std::find(definitions.begin(), definitions.end(), *gbk) == definitions.end()) {
                definitions.push_back(std::move(*gbk));
            }
        }
    }
    return definitions;
}

// Gathers the ids of examples that may fit, checks each against the sentence, ranks those that
// pass and takes the best that are not near repeats.
std::vector<ExampleSentence> CWordNet::Find(std::string_view word, std::size_t most) const {
    const Data& data = *m_data;
    std::vector<ExampleSentence> found;
    const std::vector<std::string> tokens = ItemTokens(word);
    // The limit is tested after an example is added, so a `most` of zero would never be met there
    // and has to be turned away here.
    if (most == 0 || tokens.empty()) {
        return found;
    }
    std::vector<std::string> forms;
    std::vector<std::uint32_t> ids;
    // A single word is looked up in all its forms. A phrase is looked up by its first word as
    // written, `forms` stays empty, and the later check in the sentence looks for the rest.
    if (tokens.size() == 1) {
        forms = WordForms(tokens.front(), &data.irregular,
                          [this](std::string_view other) { return Knows(other); });
        for (const std::string& form : forms) {
            const auto hit = data.examplesWith.find(form);
            if (hit != data.examplesWith.end()) {
                ids.insert(ids.end(), data.postings.begin() + hit->second.first,
                           data.postings.begin() + hit->second.second);
            }
        }
    } else {
        const auto hit = data.examplesWith.find(tokens.front());
        if (hit != data.examplesWith.end()) {
            ids.assign(data.postings.begin() + hit->second.first,
                       data.postings.begin() + hit->second.second);
        }
    }
    // One example may hold several forms, such as "goes" and "went", and would otherwise be a
    // candidate twice.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());

    std::string lemma;
    for (const std::string& token : tokens) {
        lemma += (lemma.empty() ? "" : " ") + token;
    }
    const std::vector<std::uint32_t> ownSenses = data.Senses(lemma);

    // The first six fields stand in order of rank, and the list that fills a Candidate below
    // relies on this order.
    struct Candidate {
        bool otherSense;
        std::uint32_t offLength;
        bool inflected;
        std::uint32_t words;
        std::uint32_t length;
        std::uint32_t id;
        std::vector<TextSpan> spans;
    };
    std::vector<Candidate> candidates;
    for (const std::uint32_t id : ids) {
        const Data::Example& example = data.examples[id];
        if (example.words > CExampleIndex::kMostWords) {
            continue;
        }
        const std::string_view text = data.Span(example.begin, example.length);
        // The postings say only that the letters occur somewhere. This drops examples where they
        // are no real use of the item, such as "States" in "the United States" for "state".
        std::vector<TextSpan> spans = FindItemInSentence(text, word, forms, TextEncoding::Utf8);
        if (spans.empty()) {
            continue;
        }
        // Inflected when no place holds the word itself.
        const bool inflected = std::none_of(spans.begin(), spans.end(), [&](const TextSpan& span) {
            std::string used(text.substr(span.begin, span.end - span.begin));
            std::transform(used.begin(), used.end(), used.begin(), Lower);
            // A phrase never counts as inflected. For a single word, one place with the word
            // itself is enough: an example with both "go" and "goes" is not inflected.
            return tokens.size() > 1 || used == tokens.front();
        });
        const bool own = std::find(ownSenses.begin(), ownSenses.end(), example.synset) !=
                         ownSenses.end();
        candidates.push_back(
            {!own, static_cast<std::uint32_t>(ExampleChoice::DistanceFromLearnersLength(example.words)),
             inflected, example.words, example.length, id, std::move(spans)});
    }
    // false sorts before true, so an example of the word's own senses beats a better length, and a
    // better length beats an uninflected form. The id settles the remaining ties, which makes the
    // order the same on each call.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return std::tie(a.otherSense, a.offLength, a.inflected, a.words, a.length, a.id) <
               std::tie(b.otherSense, b.offLength, b.inflected, b.words, b.length, b.id);
    });
    std::vector<std::string_view> taken;
    for (const Candidate& candidate : candidates) {
        const Data::Example& example = data.examples[candidate.id];
        const std::string_view text = data.Span(example.begin, example.length);
        // Compared with the examples already taken, which rank higher, so the better one of a
        // similar pair stays.
        if (std::any_of(taken.begin(), taken.end(), [&](std::string_view earlier) {
                return ExampleChoice::NearlySame(earlier, text);
            })) {
            continue;
        }
        auto english = Utf8ToGb18030(text);
        if (!english) {
            continue;
        }
        // Noted only after the conversion has worked, so an example that could not be converted
        // does not keep out a similar one further down.
        taken.push_back(text);
        found.push_back({std::move(*english), std::string()});
        if (found.size() == most) {
            break;
        }
    }
    return found;
}

}  // namespace verbamatic
