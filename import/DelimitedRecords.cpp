/*
 * Cuts text lines into records of fields and decides which field is the word, which the meaning
 * and which the transcription. A small state machine handles quotes, and its state is carried from
 * line to line so that a quoted field can span several. Columns come from a header's names,
 * matched in lower case against word lists, or, without a header, from the look of a record's own
 * fields. In the resulting choice -1 means not found, and an index may lie beyond a short record,
 * so it has to be compared with the record's size before use.
 */
#include "DelimitedRecords.h"

#include "FieldShapes.h"
#include "ImportedWord.h"
#include "WordCollector.h"

namespace verbamatic {

namespace {

// QuoteInQuoted means a quote was just seen inside quotes and the next character decides: another
// quote is a literal one, a separator ends the field, anything else goes on as plain text. So
// "a""b",c gives a"b and c.
enum class State { FieldStart, Unquoted, Quoted, QuoteInQuoted };

// Splits `text` into `fields`, continuing from `state`; returns the state at the end.
State SplitInto(std::string_view text, char separator, State state,
                std::vector<std::string>& fields) {
    // On a continued line `fields` already holds the open field, and the text is added to that
    // last one. On a new record this makes even an empty line one empty field.
    if (fields.empty()) {
        fields.emplace_back();
    }
    for (const char c : text) {
        std::string& field = fields.back();
        switch (state) {
            case State::FieldStart:
                if (c == '"') {
                    state = State::Quoted;
                    break;
                }
                state = State::Unquoted;
                // The first character is handled as plain text at once, since it may itself be the
                // separator: a,,b gives a, an empty field and b.
                [[fallthrough]];
            case State::Unquoted:
                if (c == separator) {
                    fields.emplace_back();
                    state = State::FieldStart;
                } else {
                    field += c;
                }
                break;
            case State::Quoted:
                if (c == '"') {
                    state = State::QuoteInQuoted;
                } else {
                    field += c;
                }
                break;
            case State::QuoteInQuoted:
                if (c == '"') {
                    field += '"';
                    state = State::Quoted;
                } else if (c == separator) {
                    fields.emplace_back();
                    state = State::FieldStart;
                } else {
                    field += c;  // text after the closing quote: kept, as spreadsheets do
                    state = State::Unquoted;
                }
                break;
        }
    }
    return state;
}

std::string Lower(std::string_view text) {
    std::string lower = CleanField(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

// The name without what it says in brackets ("Meaning (中文)", "单词【英】") and without a
// colon after it.
std::string BareName(std::string_view field) {
    std::string name = Lower(field);
    static constexpr std::pair<std::string_view, std::string_view> kBrackets[] = {
        {"(", ")"}, {"（", "）"}, {"【", "】"}, {"<", ">"}};
    for (const auto& [open, close] : kBrackets) {
        const std::size_t start = name.find(open);
        const std::size_t end = start == std::string::npos ? start : name.find(close, start);
        // A name that starts with the bracket keeps it, as erasing could leave nothing to match:
        // "(word)" stays whole, while "meaning (中文)" is cut to "meaning " and loses its space
        // below.
        if (start != std::string::npos && end != std::string::npos && start > 0) {
            name.erase(start, end + close.size() - start);
        }
    }
    while (!name.empty() && (name.back() == ':' || name.back() == ' ')) {
        name.pop_back();
    }
    if (name.ends_with("：")) {
        // The full-width colon takes three bytes in UTF-8.
        name.resize(name.size() - 3);
    }
    return CleanField(name);
}

// The ASCII words of a name: "Part of speech" gives part, of, speech.
std::vector<std::string> NameWords(const std::string& name) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty()) {
        words.push_back(std::move(word));
    }
    return words;
}

// English candidates must equal a whole word, so "password" is not taken for "word". Chinese has
// no spaces between words, so there a candidate may stand anywhere in the name.
bool NamesOne(const std::string& name, const std::vector<std::string>& words,
              std::initializer_list<std::string_view> english,
              std::initializer_list<std::string_view> chinese) {
    for (const std::string& word : words) {
        for (const std::string_view candidate : english) {
            if (word == candidate) {
                return true;
            }
        }
    }
    for (const std::string_view candidate : chinese) {
        if (name.find(candidate) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool LooksLikeTranscription(std::string_view field) {
    const std::string clean = CleanField(field);
    // At least three bytes, so that a lone slash, which is both first and last character, or an
    // empty pair of slashes does not pass.
    return clean.size() >= 3 && ((clean.front() == '/' && clean.back() == '/') ||
                                 (clean.starts_with("【") && clean.ends_with("】")));
}

}  // namespace

std::optional<std::vector<std::string>> CDelimitedRecords::Split(std::string_view record,
                                                                 char separator) {
    std::vector<std::string> fields;
    // Ending in QuoteInQuoted is fine: the quote just seen was the closing one.
    if (SplitInto(record, separator, State::FieldStart, fields) == State::Quoted) {
        return std::nullopt;
    }
    return fields;
}

bool CDelimitedRecords::Next(std::vector<std::string>& fields) {
    fields.clear();
    if (m_hasUnread) {
        m_line = std::move(m_unread);
        m_hasUnread = false;
    } else if (!m_text.NextLine(m_line)) {
        return false;
    }
    // Taken before further lines are read, so a record over several lines is known by its first.
    // After Unread() the number fits only if no other line was read from the text since.
    m_recordLine = m_text.LineNumber();
    std::size_t size = m_line.size();
    State state = SplitInto(m_line, m_separator, State::FieldStart, fields);
    while (state == State::Quoted) {
        // A line break inside a quoted field belongs to the field.
        if (!m_text.NextLine(m_line) || size + m_line.size() > kMaxLineBytes) {
            throw CImportError("第 " + std::to_string(m_recordLine) +
                               " 行的引号 (\") 没有结束: 引号里的文字一直到文件末尾也没有配对的引号.");
        }
        size += m_line.size() + 1;
        fields.back() += '\n';
        state = SplitInto(m_line, m_separator, state, fields);
    }
    return true;
}

ColumnRole HeaderRole(std::string_view field) {
    const std::string name = BareName(field);
    // The limit counts bytes, so it allows 13 Chinese characters of three bytes each; longer text
    // is given no role.
    if (name.empty() || name.size() > 40) {
        return ColumnRole::None;
    }
    const std::vector<std::string> words = NameWords(name);
    // Most telling first: "例句翻译" is an example, "英文释义" a meaning, "英文单词" the word.
    if (NamesOne(name, words,
                 {"phonetic", "phonetics", "pronunciation", "transcription", "ipa", "phonetic",
                  "pron", "soundmark", "symbol"},
                 {"音标", "发音", "读音"})) {
        return ColumnRole::Phonetic;
    }
    if (NamesOne(name, words, {"example", "examples", "sentence", "sentences", "usage"},
                 {"例句", "例子", "用例"})) {
        return ColumnRole::Example;
    }
    // Tested before the word names because of headers such as "word class", whose "word" would
    // otherwise make it the word column.
    if (NamesOne(name, words, {"pos", "speech", "class"}, {"词性"})) {
        return ColumnRole::PartOfSpeech;
    }
    if (NamesOne(name, words,
                 {"meaning", "meanings", "definition", "definitions", "translation",
                  "translations", "back", "chinese", "trans", "gloss", "explanation", "def",
                  "answer", "interpretation", "mean", "cn", "zh"},
                 {"释义", "中文", "词义", "意思", "翻译", "解释", "含义", "汉语", "意义", "释意",
                  "汉译", "词意"})) {
        return ColumnRole::Meaning;
    }
    if (NamesOne(name, words,
                 {"word", "words", "term", "terms", "english", "front", "vocabulary", "vocab",
                  "headword", "entry", "question", "expression", "en", "lemma", "spelling"},
                 {"单词", "英文", "英语", "词汇", "词语", "生词", "词条", "单字", "拼写"})) {
        return ColumnRole::Word;
    }
    // "#" holds no letters or digits, so NameWords() gives nothing for it and it is compared
    // directly.
    if (name == "#" || NamesOne(name, words,
                                {"no", "id", "number", "index", "num", "tags", "tag", "notes",
                                 "note", "level", "source", "deck", "remark", "remarks", "unit",
                                 "lesson", "page", "comment", "comments", "extra"},
                                {"序号", "编号", "标签", "备注", "笔记", "级别", "来源", "单元",
                                 "课", "页", "序"})) {
        return ColumnRole::Other;
    }
    return ColumnRole::None;
}

std::optional<ColumnChoice> HeaderColumns(const std::vector<std::string>& fields) {
    for (const std::string& field : fields) {
        // A row with a cell that names nothing is a record ("translate,翻译"), not a header.
        if (HeaderRole(field) == ColumnRole::None && !CleanField(field).empty()) {
            return std::nullopt;
        }
    }
    return NamedColumns(fields);
}

std::optional<ColumnChoice> NamedColumns(const std::vector<std::string>& names) {
    // -1 replaces the default word column 0, so that the code below can tell an unnamed word from
    // one named in the first column.
    ColumnChoice choice{-1, -1, -1};
    for (int column = 0; column < static_cast<int>(names.size()); ++column) {
        switch (HeaderRole(names[static_cast<std::size_t>(column)])) {
            case ColumnRole::Word:
                // The first column with a role keeps it: with "word,meaning,translation" the
                // meaning stays at 1.
                choice.word = choice.word < 0 ? column : choice.word;
                break;
            case ColumnRole::Meaning:
                choice.meaning = choice.meaning < 0 ? column : choice.meaning;
                break;
            case ColumnRole::Phonetic:
                choice.phonetic = choice.phonetic < 0 ? column : choice.phonetic;
                break;
            case ColumnRole::Example:
            case ColumnRole::PartOfSpeech:
            case ColumnRole::Other:
            case ColumnRole::None:
                break;
        }
    }
    if (choice.word < 0 && choice.meaning < 0) {
        return std::nullopt;
    }
    if (choice.word < 0) {
        // Only the meaning is named, so the word is taken to be the first column that is not the
        // meaning. With the single name "meaning" that gives word 1, beyond the names themselves.
        choice.word = choice.meaning == 0 ? 1 : 0;
    }
    return choice;
}

ColumnChoice GuessColumns(const std::vector<std::string>& fields) {
    ColumnChoice choice;
    // A column of row numbers before the word is no word ("1,abandon,放弃").
    while (choice.word + 1 < static_cast<int>(fields.size()) &&
           IsRowNumber(fields[static_cast<std::size_t>(choice.word)]) &&
           HasLetter(fields[static_cast<std::size_t>(choice.word + 1)])) {
        ++choice.word;
    }
    for (int column = choice.word + 1; column < static_cast<int>(fields.size()); ++column) {
        const std::string& field = fields[static_cast<std::size_t>(column)];
        // The transcription test comes first, so that Chinese in 【】 is not used up as the meaning.
        // "abandon,/əˈbændən/,放弃" gives word 0, phonetic 1, meaning 2.
        if (choice.phonetic < 0 && LooksLikeTranscription(field)) {
            choice.phonetic = column;
        } else if (choice.meaning < 0 && HasChinese(field)) {
            choice.meaning = column;
        }
    }
    // "放弃,abandon": the English column, which the collector then takes for the word.
    if (choice.meaning < 0 && choice.word < static_cast<int>(fields.size()) &&
        IsPlainlyChinese(fields[static_cast<std::size_t>(choice.word)])) {
        // The word index stays on the Chinese field: "放弃,abandon" leaves here as word 0, meaning
        // 1.
        for (int column = choice.word + 1; column < static_cast<int>(fields.size()); ++column) {
            if (IsPlainlyEnglish(fields[static_cast<std::size_t>(column)])) {
                choice.meaning = column;
                break;
            }
        }
    }
    return choice;
}

ColumnChoice CompleteColumns(ColumnChoice named, const std::vector<std::string>& fields) {
    // A named meaning is kept even if this record's cell is empty. The search below serves one
    // record only, so another record may get a different column. With the header "word,note" and
    // the record "abandon,放弃" the choice becomes word 0, meaning 1.
    if (named.meaning >= 0) {
        return named;
    }
    for (int column = 0; column < static_cast<int>(fields.size()); ++column) {
        if (column != named.word && column != named.phonetic &&
            HasChinese(fields[static_cast<std::size_t>(column)])) {
            named.meaning = column;
            break;
        }
    }
    return named;
}

}  // namespace verbamatic
