/*
 * Splits streamed text at ";" and line ends and hands each finished card to the collector. A
 * record with a tab opens a card and keeps it pending, since later records without one may still
 * belong to its meaning. The next tab, a line end or the end of the text flushes it.
 */
#include "FlashCardRows.h"

#include "FieldShapes.h"
#include "ImportedWord.h"
#include "TextReader.h"
#include "WordCollector.h"

namespace verbamatic {

void ReadFlashCardRows(CTextReader& text, CWordCollector& collector) {
    std::string buffer;
    std::string piece;
    std::string word;
    std::string meaning;
    bool pending = false;
    const auto flush = [&] {
        if (pending) {
            collector.Add(word, {}, meaning);
            pending = false;
        }
    };
    const auto take = [&](std::string_view record) {
        const std::string field = TextOfField(record);
        if (const std::size_t tab = field.find('\t'); tab != std::string::npos) {
            flush();
            word = field.substr(0, tab);
            meaning = field.substr(tab + 1);
            pending = true;
        } else if (CleanField(field).empty()) {
            return;
        } else if (pending && meaning.size() + field.size() < kMaxLineBytes) {
            // Splitting took the ";" out, so it is put back: "run\t跑;经营" gives the meaning "跑;经营".
            meaning += ";" + field;
        } else {
            collector.Add(field, {}, {});
        }
    };
    for (bool more = true; more;) {
        piece.clear();
        more = text.NextText(piece);
        buffer += piece;
        std::size_t at = 0;
        for (std::size_t end = buffer.find_first_of(";\r\n", at); end != std::string::npos;
             end = buffer.find_first_of(";\r\n", at)) {
            if (buffer[end] != ';') {
                take(std::string_view(buffer).substr(at, end - at));
                flush();  // a line end closes the record for good
            } else {
                take(std::string_view(buffer).substr(at, end - at));
            }
            at = end + 1;
        }
        // What stays has no separator in it yet, so the limit below caps one unfinished record,
        // not the whole text.
        buffer.erase(0, at);
        if (buffer.size() > kMaxLineBytes) {
            throw CImportError("文件中有一条超过 64 KB 的记录, 这不像单词表.");
        }
    }
    take(buffer);
    flush();
}

}  // namespace verbamatic
