/*
 * Turns a vocabulary file into a list of words with counts, and words the outcome for the user.
 * ImportWordList looks at the first four bytes: a zip goes to the Anki package reader, anything
 * else to ReadWordList, which rejects binary data, picks a text format from a decoded sample and
 * runs the reader for it. The readers draw on one CTextReader and feed one CWordCollector, whose
 * counts and words are taken once reading ends. Import errors, cancellation and lack of memory
 * become outcomes of the result. Words still without a meaning are then looked up in the graded
 * lists.
 */
#include "WordListImporter.h"

#include <algorithm>
#include <set>

#include "AnkiPackage.h"
#include "DelimitedRecords.h"
#include "FieldShapes.h"
#include "GradedMeanings.h"
#include "HtmlText.h"
#include "FlashCardRows.h"
#include "PlainItems.h"
#include "PlainTextLine.h"
#include "TextReader.h"
#include "WordCollector.h"
#include "WordbookXml.h"

namespace verbamatic {

namespace {

// Changes ASCII letters alone: the bytes of a Chinese character in UTF-8 are 0x80 or above and
// pass through untouched, whatever the locale.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

// The lower-case extension without its dot, or empty when the name has none. A dot before the last
// slash belongs to a directory: "a.b/words" gives "", "a.b/words.CSV" gives "csv".
std::string Extension(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    const std::size_t slash = fileName.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return {};
    }
    return Lower(fileName.substr(dot + 1));
}

// The kind of file that the first bytes show, when it is no text at all.
const char* BinaryKind(std::string_view start) {
    // "\x7F" and "ELF" are two literals because E is a hex digit and would otherwise be read as
    // part of the escape. The magics become string views by their terminating NUL, so one with a
    // NUL byte inside would be cut short there.
    static constexpr struct {
        std::string_view magic;
        const char* kind;
    } kKinds[] = {
        {"\x89PNG", "PNG 图片"},
        {"\xFF\xD8\xFF", "JPEG 图片"},
        {"GIF8", "GIF 图片"},
        {"%PDF", "PDF 文档"},
        {"\x7F" "ELF", "程序文件"},
        {"\xD0\xCF\x11\xE0", "旧版 Office 文档 (.xls/.doc), 请在表格程序中另存为 CSV"},
        {"SQLite format 3", "SQLite 数据库"},
        {"\x1F\x8B", "gzip 压缩文件"},
        {"Rar!", "RAR 压缩文件"},
        {"7z\xBC\xAF", "7z 压缩文件"},
        {"ID3", "MP3 音频"},
        {"OggS", "Ogg 音频"},
        {"RIFF", "RIFF (WAV/AVI) 文件"},
    };
    for (const auto& kind : kKinds) {
        if (start.starts_with(kind.magic)) {
            return kind.kind;
        }
    }
    return nullptr;
}

// Asks for a known key instead of a bare "#", so a plain list that opens with "# my words" is not
// taken for Anki text. The match is case-sensitive, unlike the reading of the keys in
// ReadAnkiText.
bool IsAnkiHeaderLine(std::string_view line) {
    for (const std::string_view key : {"#separator:", "#html:", "#columns:", "#tags column:",
                                       "#notetype column:", "#deck column:", "#guid column:",
                                       "#notetype:", "#deck:", "#tags:"}) {
        if (line.starts_with(key)) {
            return true;
        }
    }
    return false;
}

// Whole lines of the decoded start (the last may be cut off by the piece's end).
std::vector<std::string_view> SampleLines(std::string_view text, std::size_t most) {
    // The views point into `text`, which must outlive them.
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < text.size() && lines.size() < most) {
        const std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) {
            break;
        }
        // Blank lines are left out so that they don't weigh in the proportions worked out from the
        // sample. This also drops the empty stretch between the "\r" and "\n" of a Windows line
        // end.
        if (end > at) {
            lines.push_back(text.substr(at, end - at));
        }
        at = end + 1;
    }
    // An unfinished last line is normally ignored, but when it is the sole one it has to serve:
    // flash-card exports are often a single long line.
    if (lines.empty() && at < text.size()) {
        lines.push_back(text.substr(at));
    }
    return lines;
}

// Whether most lines split at `separator` into the same number of fields (two or more), the
// way a spreadsheet writes them. Outside a ".csv" file the first field must also be a word, not
// Chinese: "abandon v. 放弃;抛弃" is a plain line whose meaning holds a semicolon.
bool SplitsEvenly(const std::vector<std::string_view>& lines, char separator, bool knownCsv) {
    std::vector<std::size_t> counts;
    std::size_t wordFirst = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const auto split = CDelimitedRecords::Split(lines[k], separator);
        // A line that can't be split counts as 0 fields. It can't win the vote below, yet it still
        // weighs against it in `n`.
        counts.push_back(split ? split->size() : 0);
        // The first line passes whatever it holds, since it may be a header with Chinese column
        // names.
        wordFirst += k == 0 || (split && !HasChinese(split->front())) ? 1 : 0;
    }
    if (counts.empty()) {
        return false;
    }
    std::size_t best = 0;
    std::size_t bestCount = 0;
    for (const std::size_t count : counts) {
        const auto same = static_cast<std::size_t>(std::count(counts.begin(), counts.end(), count));
        // Finds the most frequent field count above one; on a tie the count met first stays.
        // Counting anew for each line is quadratic, which is fine for the 200 lines that
        // DetectTextFormat samples.
        if (count > 1 && same > best) {
            best = same;
            bestCount = count;
        }
    }
    const std::size_t n = counts.size();
    // Four fifths must agree, in whole numbers: of 10 lines, 8 with the same count pass (40 >= 40)
    // and 7 don't (35 < 40).
    return bestCount > 1 && best * 5 >= n * 4 && (knownCsv || wordFirst * 5 >= n * 4);
}

// Rows apart at ";" with a tab between word and meaning, as online flash-card sites export
// them: "abandon<TAB>放弃;ability<TAB>能力;…", often all on one line.
bool LooksLikeFlashCardRows(const std::vector<std::string_view>& lines) {
    std::size_t rows = 0;
    for (const std::string_view line : lines) {
        std::size_t tabbed = 0;
        std::size_t pieces = 0;
        // `<=` lets the piece after a final ";" be visited, as an empty one. When no ";" is left,
        // `end` is the line's size and `at` steps past it, which ends the loop.
        for (std::size_t at = 0; at <= line.size();) {
            const std::size_t end = std::min(line.find(';', at), line.size());
            const std::string_view piece = line.substr(at, end - at);
            ++pieces;
            tabbed += std::count(piece.begin(), piece.end(), '\t') == 1 ? 1 : 0;
            at = end + 1;
        }
        // "abandon<TAB>放弃;ability<TAB>能力" has two tabbed pieces and counts as a row.
        // "abandon<TAB>放弃;抛弃" has one and doesn't: it is a tab-separated line whose meaning holds
        // a semicolon.
        rows += pieces >= 2 && tabbed >= 2 ? 1 : 0;
    }
    return rows * 2 > lines.size();
}

// `separator` matters for Csv alone: ReadWordList passes a tab for Tsv itself, and the other
// readers are given no separator.
struct DetectedFormat {
    WordListFormat format = WordListFormat::PlainText;
    char separator = ',';
};

// The order of the tests decides, as a file can satisfy several. XML, Anki headers, "[W]" lines
// and flash-card rows are recognised by content before the extension is looked at; after them
// "tsv" and "csv" settle the kind of table, except that an even split at ";" chooses the
// separator. What fits nothing is plain text.
DetectedFormat DetectTextFormat(std::string_view decoded, std::string_view fileName) {
    if (LooksLikeXml(decoded)) {
        return {WordListFormat::Wordbook};
    }
    const std::vector<std::string_view> lines = SampleLines(decoded, 200);
    if (!lines.empty() && IsAnkiHeaderLine(lines.front())) {
        return {WordListFormat::AnkiText};
    }
    const std::string extension = Extension(fileName);
    std::size_t library = 0;
    std::size_t tabs = 0;
    std::size_t commas = 0;
    std::size_t dashes = 0;
    for (const std::string_view line : lines) {
        library += line.find("[W]") != std::string_view::npos ? 1 : 0;
        tabs += line.find('\t') != std::string_view::npos ? 1 : 0;
        commas += line.find(',') != std::string_view::npos ? 1 : 0;
        dashes += line.find(" - ") != std::string_view::npos ? 1 : 0;
    }
    // At least 1, so that an empty sample doesn't meet the "at least" proportions below with 0 >=
    // 0.
    const std::size_t n = std::max<std::size_t>(lines.size(), 1);
    // Lines with "[W]" may also hold tabs or commas, so they are claimed for the plain reader
    // before those are weighed.
    if (library * 2 > n) {
        return {WordListFormat::PlainText};
    }
    // Has to come before the tab test: flash-card rows hold tabs too and would be read as TSV.
    if (LooksLikeFlashCardRows(lines)) {
        return {WordListFormat::FlashCards, ';'};
    }
    // A ".csv" name overrules the tabs, while with any other name tabs in half of the lines are
    // enough.
    if (extension == "tsv" || (extension != "csv" && tabs * 2 >= n && tabs > 0)) {
        return {WordListFormat::Tsv, '\t'};
    }
    const bool csv = extension == "csv";
    // Spreadsheets in many locales write ";" between the fields.
    const bool bySemicolon = SplitsEvenly(lines, ';', csv);
    const bool byComma = SplitsEvenly(lines, ',', csv);
    // When both separators split evenly the semicolon gives way, because it may just stand between
    // meanings inside a comma-separated field.
    if (bySemicolon && !byComma) {
        return {WordListFormat::Csv, ';'};
    }
    if (csv) {
        return {WordListFormat::Csv, ','};
    }
    // Without a ".csv" name commas alone prove little, as "apple - 苹果, 苹果树" has one too. Of 10
    // lines, at least 8 must hold a comma and at most 1 may hold " - ".
    if (commas * 5 >= n * 4 && commas > 0 && dashes * 5 < n && byComma) {
        return {WordListFormat::Csv, ','};
    }
    return {WordListFormat::PlainText};
}

// A column of -1 or one past the record's end reads as empty, so callers need not check short
// records. The result refers either to `fields` or to a static string, so it must not outlive
// `fields`.
const std::string& Field(const std::vector<std::string>& fields, int column) {
    static const std::string kNone;
    return column >= 0 && column < static_cast<int>(fields.size())
               ? fields[static_cast<std::size_t>(column)]
               : kNone;
}

// A record with no fields at all is blank too, since all_of holds for an empty range.
bool IsBlankRecord(const std::vector<std::string>& fields) {
    return std::all_of(fields.begin(), fields.end(),
                       [](const std::string& field) { return CleanField(field).empty(); });
}

// A header line of a plain list: every token a column name ("单词 释义", "Word - Meaning").
bool IsPlainHeader(std::string_view line) {
    std::vector<std::string> tokens;
    std::string token;
    for (const char c : line) {
        if (c == ' ' || c == '\t' || c == ',' || c == '-') {
            if (!token.empty()) {
                // The move leaves `token` in an unspecified state; clear() makes it empty again
                // before more characters are added.
                tokens.push_back(std::move(token));
                token.clear();
            }
        } else {
            token += c;
        }
    }
    if (!token.empty()) {
        tokens.push_back(std::move(token));
    }
    // A single token is not enough, because a one-word line such as "word" may be an entry of the
    // list. More than five is a sentence or an item, not column names.
    if (tokens.size() < 2 || tokens.size() > 5) {
        return false;
    }
    return HeaderColumns(tokens).has_value();
}

void ReadPlainText(CTextReader& text, CWordCollector& collector) {
    std::string line;
    bool first = true;
    CPlainItems items(collector);
    while (text.NextLine(line)) {
        // The header test is spent on the first line that isn't blank. A later line that reads
        // like a header is treated as an item.
        if (first && !CleanField(line).empty()) {
            first = false;
            if (IsPlainHeader(line)) {
                ++collector.Counts().headers;
                continue;
            }
        }
        // The search for "<", "&" or "[" is a cheap filter ahead of HoldsMarkup. Lines with "[W]"
        // are exempt because their bracket is the list's own notation, not markup.
        if (line.find_first_of("<&[") != std::string::npos && line.find("[W]") == std::string::npos &&
            HoldsMarkup(line)) {
            line = TextOfField(line);
        }
        items.Line(NormalizedPlainLine(line));
    }
    // Must follow the last line and come before the collector's words are taken.
    items.Flush();
}

void ReadDelimited(CTextReader& text, char separator, CWordCollector& collector) {
    CDelimitedRecords records(text, separator);
    std::vector<std::string> fields;
    std::optional<ColumnChoice> header;
    bool first = true;
    while (records.Next(fields)) {
        // Old Anki exports and web tables keep their HTML: "<b>apple</b>", "n.&nbsp;苹果".
        for (std::string& field : fields) {
            if (field.find_first_of("<&[") != std::string::npos && HoldsMarkup(field)) {
                field = TextOfField(field);
            }
        }
        // Tested after markup is removed, so the decision rests on the text that is left. A blank
        // record goes to the collector as three empty fields and leaves `first` set, so a header
        // may follow empty rows.
        if (IsBlankRecord(fields)) {
            collector.Add({}, {}, {});
            continue;
        }
        if (first) {
            first = false;
            header = HeaderColumns(fields);
            if (header) {
                ++collector.Counts().headers;
                continue;
            }
        }
        // A header fixes the columns for the whole file and is completed from each record; without
        // one the columns are guessed afresh for each record, so rows may differ in their order.
        const ColumnChoice choice = header ? CompleteColumns(*header, fields) : GuessColumns(fields);
        collector.Add(Field(fields, choice.word), Field(fields, choice.phonetic),
                      Field(fields, choice.meaning));
    }
}

// Accepts a name in any case ("Tab", "SEMICOLON") or the character itself ("|"). Anything else, an
// empty value included, falls back to a tab.
char AnkiSeparator(std::string_view value) {
    static constexpr struct {
        std::string_view name;
        char separator;
    } kNames[] = {{"tab", '\t'},   {"comma", ','}, {"semicolon", ';'},
                  {"space", ' '},  {"pipe", '|'},  {"colon", ':'}};
    const std::string lower = Lower(value);
    for (const auto& name : kNames) {
        if (lower == name.name) {
            return name.separator;
        }
    }
    return value.size() == 1 ? value[0] : '\t';
}

void ReadAnkiText(CTextReader& text, CWordCollector& collector) {
    // Zero means that no header named a separator; it is then guessed from the first data line.
    char separator = 0;
    bool html = true;
    std::string columns;
    // 0-based columns that hold no field: tags, deck, note type. A set: a file may name thousands,
    // and every column of every record is looked up.
    std::set<int> metaColumns;
    std::string line;
    bool dataStarted = false;
    // Shares `text` with the header loop, which takes its lines straight from there. It must not
    // be read from until SetSeparator and Unread have been called below; the tab is just a
    // starting value.
    CDelimitedRecords records(text, '\t');
    std::vector<std::string> fields;
    std::optional<ColumnChoice> named;
    std::string pending;  // the first data line, read while looking for the headers' end
    while (!dataStarted && text.NextLine(line)) {
        // The first line without "#" ends the headers for good, so a later line that starts with
        // "#" is data. The line has already been taken from `text` and is kept to be put back.
        if (!line.starts_with('#')) {
            dataStarted = true;
            pending = line;
            break;
        }
        ++collector.Counts().headers;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        // "#tags column:3" gives the key "tags column" and the value "3", which is stored as
        // column 2.
        const std::string key = Lower(line.substr(1, colon - 1));
        const std::string value = line.substr(colon + 1);
        if (key == "separator") {
            separator = AnkiSeparator(value);
        } else if (key == "html") {
            // HTML is assumed unless the file says "false" in so many letters, in any case.
            html = Lower(value) != "false";
        } else if (key == "columns") {
            columns = value;
        } else if (key.ends_with(" column")) {
            // stoi throws for a value that is no number or is out of range; such a header is
            // ignored instead of failing the import.
            try {
                if (const int column = std::stoi(value); column > 0) {
                    metaColumns.insert(column - 1);
                }
            } catch (const std::exception&) {
            }
        }
    }
    // Waits until the headers are finished because the guess needs the first data line. A tab
    // outranks ";" and ";" outranks ",", as meanings often hold the latter two.
    if (separator == 0) {
        separator = pending.find('\t') != std::string::npos  ? '\t'
                    : pending.find(';') != std::string::npos ? ';'
                                                             : ',';
    }
    // The note's fields are the columns that are not tags, deck, note type or guid; worked out
    // again only when a record's number of columns changes.
    std::size_t knownCount = 0;
    std::vector<int> knownColumns;
    // Valid only once the header loop has filled metaColumns, since the cached list isn't rebuilt
    // when that set changes. With columns 0 and 2 in the set, a record of 4 yields {1, 3}. The
    // reference is to the shared list, which a call with another count overwrites.
    const auto fieldColumns = [&](std::size_t count) -> const std::vector<int>& {
        if (count != knownCount || count == 0) {
            knownCount = count;
            knownColumns.clear();
            for (int column = 0; column < static_cast<int>(count); ++column) {
                if (!metaColumns.contains(column)) {
                    knownColumns.push_back(column);
                }
            }
        }
        return knownColumns;
    };
    // Done after the loop, because "#columns" may stand above "#separator" and is split by it. The
    // names lose the same columns as the records do, so the indexes in `named` fit noteFields.
    if (!columns.empty()) {
        if (const auto names = CDelimitedRecords::Split(columns, separator)) {
            std::vector<std::string> fieldNames;
            for (const int column : fieldColumns(names->size())) {
                fieldNames.push_back((*names)[static_cast<std::size_t>(column)]);
            }
            named = NamedColumns(fieldNames);
        }
    }
    const auto clean = [html](const std::string& field) {
        return html ? HtmlToText(field) : WithoutSoundReferences(field);
    };
    const auto take = [&](const std::vector<std::string>& record) {
        if (IsBlankRecord(record)) {
            collector.Add({}, {}, {});
            return;
        }
        std::vector<std::string> noteFields;
        for (const int column : fieldColumns(record.size())) {
            noteFields.push_back(record[static_cast<std::size_t>(column)]);
        }
        // Both indexes count within noteFields, not within the raw record. With tags in column 1,
        // "t1<TAB>apple<TAB>苹果" becomes {apple, 苹果}, and the defaults 0 and 1 find the word and
        // its meaning.
        const int wordColumn = named ? named->word : 0;
        const int meaningColumn = named && named->meaning >= 0 ? named->meaning : 1;
        collector.Add(clean(Field(noteFields, wordColumn)),
                      named ? clean(Field(noteFields, named->phonetic)) : std::string(),
                      clean(Field(noteFields, meaningColumn)));
    };
    // Nothing but headers, or nothing at all: there is no line to put back, and the caller reports
    // that no words were found.
    if (!dataStarted) {
        return;
    }
    records.SetSeparator(separator);
    records.Unread(std::move(pending));
    while (records.Next(fields)) {
        take(fields);
    }
}

// Starts from a fresh result, so words and counts gathered before the failure don't reach the
// caller.
WordListImport Failed(std::string error) {
    WordListImport result;
    result.outcome = WordListImport::Outcome::Failed;
    result.error = std::move(error);
    return result;
}

}  // namespace

const char* WordListFormatName(WordListFormat format) {
    switch (format) {
        case WordListFormat::PlainText:
            return "文本";
        case WordListFormat::Csv:
            return "CSV 表格";
        case WordListFormat::FlashCards:
            return "抽认卡文本 (记录以 ; 分隔)";
        case WordListFormat::Tsv:
            return "TSV 表格";
        case WordListFormat::AnkiText:
            return "Anki 文本";
        case WordListFormat::AnkiPackage:
            return "Anki 词库包";
        case WordListFormat::Wordbook:
            return "有道单词本";
    }
    // Reached only by a value outside the enumerators. Having no default label lets compilers warn
    // when a new format lacks a name.
    return "?";
}

WordListImport ReadWordList(IByteInput& input, std::string_view fileName,
                            const ImportControl& control) {
    WordListImport result;
    try {
        CTextReader text(input, control);
        const std::string_view start = text.Start();
        // A file that holds just a byte-order mark counts as empty.
        if (start.size() <= ByteOrderMarkSize(text.Encoding())) {
            return Failed("文件是空的.");
        }
        if (const char* kind = BinaryKind(start)) {
            return Failed(std::string("这个文件是") + kind + ", 不是单词表.");
        }
        // ImportWordList sends zip files to the package reader, so this answers callers that come
        // here directly with a stream.
        if (LooksLikeZip(start)) {
            return Failed("这个 zip 文件不是 Anki 词库包.");
        }
        const bool utf16 = text.Encoding() == TextEncoding::Utf16Le ||
                           text.Encoding() == TextEncoding::Utf16Be;
        // UTF-16 is exempt because each ASCII character there has a zero byte.
        if (!utf16 && start.find('\0') != std::string_view::npos) {
            return Failed("这个文件不是文本文件 (其中有 NUL 字节), 也不是 Anki 词库包或有道单词本.");
        }
        const DetectedFormat detected = DetectTextFormat(text.DecodedStart(), fileName);
        result.format = detected.format;
        CWordCollector collector;
        switch (result.format) {
            case WordListFormat::PlainText:
                ReadPlainText(text, collector);
                break;
            case WordListFormat::Csv:
                ReadDelimited(text, detected.separator, collector);
                break;
            case WordListFormat::FlashCards:
                ReadFlashCardRows(text, collector);
                break;
            case WordListFormat::Tsv:
                ReadDelimited(text, '\t', collector);
                break;
            case WordListFormat::AnkiText:
                ReadAnkiText(text, collector);
                break;
            case WordListFormat::Wordbook:
                ReadWordbookXml(text, collector);
                break;
            // DetectTextFormat doesn't return this value; the case completes the switch.
            case WordListFormat::AnkiPackage:
                break;
        }
        // Known only now: a file plain ASCII at its start shows its encoding further on.
        result.encoding = TextEncodingName(text.Encoding());
        // The copy replaces the whole struct, so badBytes has to be set after it.
        result.counts = collector.Counts();
        result.counts.badBytes = text.BadBytes();
        result.words = collector.TakeWords();
    } catch (const CImportError& error) {
        return Failed(error.what());
    } catch (const CImportCancelled&) {
        result = {};
        result.outcome = WordListImport::Outcome::Cancelled;
        return result;
    } catch (const std::bad_alloc&) {
        return Failed("内存不足, 无法读取这个文件.");
    }
    // Reading without an error isn't success: a file of headers and blank lines ends here as a
    // failure.
    if (result.words.empty()) {
        return Failed("文件中没有找到单词.");
    }
    result.outcome = WordListImport::Outcome::Read;
    return result;
}

WordListImport ImportWordList(const std::filesystem::path& file, CGradedMeanings* meanings,
                              const ImportControl& control) {
    WordListImport result;
    try {
        CFileInput input(file);
        // May receive fewer than four bytes from a short file, so the check uses `got` and not the
        // array's size.
        char start[4] = {};
        const std::size_t got = input.Read(start, sizeof start);
        if (LooksLikeZip(std::string_view(start, got))) {
            CWordCollector collector;
            result.format = WordListFormat::AnkiPackage;
            ReadAnkiPackage(file, collector, control);
            result.counts = collector.Counts();
            result.words = collector.TakeWords();
            result.outcome = result.words.empty() ? WordListImport::Outcome::Failed
                                                  : WordListImport::Outcome::Read;
            if (result.words.empty()) {
                result.error = "这个 Anki 词库包里没有笔记.";
            }
        } else {
            // Opened anew because `input` has already moved past the first bytes, which the text
            // reader needs in order to see a byte-order mark or the first word.
            CFileInput text(file);
            result = ReadWordList(text, file.filename().string(), control);
        }
    } catch (const CImportError& error) {
        return Failed(error.what());
    } catch (const CImportCancelled&) {
        result = {};
        result.outcome = WordListImport::Outcome::Cancelled;
        return result;
    } catch (const std::bad_alloc&) {
        return Failed("内存不足, 无法读取这个文件.");
    }
    // Words of a failed or cancelled import are not looked up. Without graded lists the loop below
    // still counts the words that lack a meaning, so the summary can show the number.
    if (result.outcome == WordListImport::Outcome::Read && meanings != nullptr) {
        FillInMeanings(result.words, *meanings, result.counts);
    } else if (result.outcome == WordListImport::Outcome::Read) {
        for (const ImportedWord& word : result.words) {
            result.counts.withoutMeaning += word.meaning.empty() ? 1 : 0;
        }
    }
    // A cancel that came while the last piece was read or the graded lists were: nothing read
    // is kept, whatever the outcome.
    if (control.cancel != nullptr && control.cancel->load(std::memory_order_relaxed)) {
        result = {};
        result.outcome = WordListImport::Outcome::Cancelled;
    }
    return result;
}

void FillInMeanings(std::vector<ImportedWord>& words, CGradedMeanings& meanings,
                    ImportCounts& counts) {
    // Both counters start over, so they describe the latest call. A second call on the same words
    // finds the earlier meanings in place and reports 0 filled in.
    counts.filledIn = 0;
    counts.withoutMeaning = 0;
    for (ImportedWord& word : words) {
        if (!word.meaning.empty()) {
            continue;
        }
        // The source and level are set together with the meaning, so a filled-in word can be told
        // from one whose meaning came from the file.
        if (const auto* found = meanings.Find(MatchKey(word.word))) {
            word.meaning = found->meaning;
            word.source = MeaningSource::GradedList;
            word.level = static_cast<std::int8_t>(found->level);
            ++counts.filledIn;
        } else {
            ++counts.withoutMeaning;
        }
    }
}

std::string ImportSummary(const WordListImport& import) {
    const ImportCounts& c = import.counts;
    std::string text = "格式: " + std::string(WordListFormatName(import.format));
    if (!import.encoding.empty()) {
        text += " (" + import.encoding + ")";
    }
    text += "\n单词: " + std::to_string(import.words.size()) + " 个, 从内置词库补充词意 " +
            std::to_string(c.filledIn) + " 个, 仍然没有词意 " + std::to_string(c.withoutMeaning) +
            " 个";
    text += "\n跳过: " + std::to_string(c.Skipped()) + " 行";
    std::string why;
    // Leaves out zero counts and puts a comma before each part but the first: 3 empty lines and 1
    // header give "空行 3, 标题行 1". `why` stays empty when there is nothing to explain, and the
    // brackets are then dropped.
    const auto reason = [&why](std::uint64_t count, const char* what) {
        if (count > 0) {
            why += (why.empty() ? "" : ", ") + std::string(what) + " " + std::to_string(count);
        }
    };
    reason(c.emptyLines, "空行");
    reason(c.punctuation, "只有标点");
    reason(c.headers, "标题行");
    reason(c.duplicates, "重复单词 (已合并)");
    reason(c.withoutWord, "没有单词");
    reason(c.placeholders, "Anki 升级提示");
    if (!why.empty()) {
        text += " (" + why + ")";
    }
    if (c.swapped > 0) {
        text += "\n中文在前的 " + std::to_string(c.swapped) + " 行已按英文在前读入";
    }
    // The bytes \xEF\xBF\xBD are U+FFFD, the replacement character, in UTF-8, so the note shows
    // the very sign to look for among the words.
    if (c.badBytes > 0) {
        text += "\n注意: 有 " + std::to_string(c.badBytes) + " 个字节不是 " + import.encoding +
                " 编码的文字, 已显示为 \xEF\xBF\xBD, 请检查这些单词或把文件另存为 UTF-8 后再导入";
    }
    return text;
}

}  // namespace verbamatic
