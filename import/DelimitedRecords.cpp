#include "DelimitedRecords.h"

#include "ImportedWord.h"
#include "WordCollector.h"

namespace verbamatic {

namespace {

enum class State { FieldStart, Unquoted, Quoted, QuoteInQuoted };

// Splits `text` into `fields`, continuing from `state`; returns the state at the end.
State SplitInto(std::string_view text, char separator, State state,
                std::vector<std::string>& fields) {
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

bool NameIn(const std::string& name, std::initializer_list<std::string_view> names) {
    for (const std::string_view candidate : names) {
        if (name == candidate) {
            return true;
        }
    }
    return false;
}

bool LooksLikeTranscription(std::string_view field) {
    const std::string clean = CleanField(field);
    return clean.size() >= 3 && ((clean.front() == '/' && clean.back() == '/') ||
                                 (clean.starts_with("【") && clean.ends_with("】")));
}

}  // namespace

std::optional<std::vector<std::string>> CDelimitedRecords::Split(std::string_view record,
                                                                 char separator) {
    std::vector<std::string> fields;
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

std::optional<ColumnChoice> HeaderColumns(const std::vector<std::string>& fields) {
    ColumnChoice choice{-1, -1, -1};
    for (int column = 0; column < static_cast<int>(fields.size()); ++column) {
        const std::string name = Lower(fields[static_cast<std::size_t>(column)]);
        if (choice.word < 0 &&
            NameIn(name, {"word", "words", "单词", "english", "英文", "英语", "term", "vocabulary",
                          "词汇", "front", "headword"})) {
            choice.word = column;
        } else if (choice.meaning < 0 &&
                   NameIn(name, {"meaning", "meanings", "释义", "chinese", "中文", "意思", "词义",
                                 "translation", "definition", "翻译", "解释", "back", "中文释义",
                                 "trans"})) {
            choice.meaning = column;
        } else if (choice.phonetic < 0 &&
                   NameIn(name, {"phonetic", "音标", "pronunciation", "transcription", "ipa",
                                 "发音"})) {
            choice.phonetic = column;
        }
    }
    if (choice.word < 0 && choice.meaning < 0) {
        return std::nullopt;
    }
    if (choice.word < 0) {
        choice.word = choice.meaning == 0 ? 1 : 0;
    }
    return choice;
}

ColumnChoice GuessColumns(const std::vector<std::string>& fields) {
    ColumnChoice choice;
    for (int column = 1; column < static_cast<int>(fields.size()); ++column) {
        const std::string& field = fields[static_cast<std::size_t>(column)];
        if (choice.phonetic < 0 && LooksLikeTranscription(field)) {
            choice.phonetic = column;
        } else if (choice.meaning < 0 && HasChinese(field)) {
            choice.meaning = column;
        }
    }
    return choice;
}

}  // namespace verbamatic
