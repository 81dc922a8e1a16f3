/*
 * Turns a word library into the tab-separated notes text that Anki imports, and writes it to a
 * file. The library is read whole, brought into GB18030 where it is UTF-8, then cut into lines
 * whose fields CWordParser locates; each field goes back to UTF-8 and is cleaned before it joins
 * the text. Writing starts only after the whole text has been built, so an unreadable library
 * leaves the output untouched.
 */
#include "AnkiNotesExport.h"

#include <cerrno>

#include "AtomicFile.h"
#include "GbkCodec.h"
#include "LibraryEncoding.h"
#include "PageBuffer.h"
#include "RegularFile.h"
#include "SystemErrorText.h"
#include "WordParser.h"

namespace verbamatic {

namespace {

constexpr std::size_t kMaxLibraryBytes = std::size_t{1} << 30;

// A field as Anki's importer reads it: quoted when it holds the separator or a quote.
std::string NoteField(std::string_view text) {
    std::string field;
    for (const char c : text) {
        // The cast matters: where char is signed, the bytes of a Chinese character would be
        // negative and turn into spaces. Control bytes become spaces so that a tab or line break
        // in a field cannot split the note.
        field += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
    if (field.find_first_of("\t\"") == std::string::npos) {
        return field;
    }
    std::string quoted = "\"";
    for (const char c : field) {
        // Quotes inside are doubled: say "hi" becomes "say ""hi""".
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

// Anki's tags are apart at spaces: a name with spaces is one tag with underscores.
std::string TagOf(const std::string& name) {
    std::string tag;
    for (const char c : name) {
        tag += c == ' ' || c == '\t' || c == '"' ? '_' : c;
    }
    return tag;
}

}  // namespace

bool AnkiNotesText(const std::filesystem::path& library, const std::string& tag,
                   std::string& text, std::string& error) {
    RegularFileRead read = ReadRegularFile(library, kMaxLibraryBytes);
    if (read.result != RegularFileRead::Result::Read) {
        error = "无法读取词库: " + library.string();
        return false;
    }
    // The file as the parser holds it (UTF-8 converted to GB18030), so that the fields are found
    // exactly as the trainer finds them; the transcription stays as written.
    std::string_view bytes = read.bytes;
    PageBuffer converted;
    const LibraryEncoding encoding = DetectLibraryEncoding(bytes);
    if (encoding != LibraryEncoding::Gbk) {
        // Plain UTF-8 has no byte-order mark; the other forms start with one, three bytes long,
        // which must not end up in the first line.
        const std::string_view body = encoding == LibraryEncoding::Utf8 ? bytes : bytes.substr(3);
        std::size_t written = 0;
        if (!ConvertUtf8Library(body, converted, written,
                                encoding == LibraryEncoding::Utf8WithBomAndBadBytes)) {
            error = "无法读取词库: " + library.string();
            return false;
        }
        // The view now points into `converted`, which is declared outside this block because the
        // loop below still reads from it.
        bytes = std::string_view(converted.data(), written);
    }
    // In GB18030 neither 0x1A nor '\n' occurs inside a longer character, so both can be searched
    // for byte by byte.
    if (const std::size_t end = bytes.find('\x1A'); end != std::string_view::npos) {
        bytes = bytes.substr(0, end);
    }
    text = "#separator:tab\n#html:false\n#columns:English\tChinese\tTranscription\tTags\n"
           "#tags column:4\n";
    const std::string noteTag = NoteField(TagOf(tag));
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        std::string_view line = bytes.substr(at, end - at);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        at = end + 1;
        const auto entry = CWordParser::LocateFields(line);
        if (!entry) {
            continue;
        }
        text += NoteField(GbkToUtf8(entry->word));
        text += '\t';
        text += NoteField(GbkToUtf8(entry->meaning));
        text += '\t';
        text += NoteField(GbkToUtf8(entry->phonetic));
        text += '\t';
        text += noteTag;
        text += '\n';
    }
    return true;
}

bool ExportLibraryForAnki(const std::filesystem::path& library, const std::string& tag,
                          const std::filesystem::path& output, std::string& error,
                          std::size_t* notes) {
    std::string text;
    if (!AnkiNotesText(library, tag, text, error)) {
        return false;
    }
    if (!WriteFileAtomically(output, text)) {
        error = "无法写入 " + output.string() + ": " + SystemErrorText(errno);
        return false;
    }
    if (notes != nullptr) {
        // NoteField leaves no line break in a field, so each '\n' ends a header line or a note: 7
        // of them less the 4 header lines are 3 notes.
        std::size_t count = 0;
        for (const char c : text) {
            count += c == '\n' ? 1 : 0;
        }
        *notes = count - 4;
    }
    return true;
}

}  // namespace verbamatic
