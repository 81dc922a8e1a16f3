#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ByteInput.h"
#include "TextDecoder.h"

namespace verbamatic {

// The longest line an imported file may have: a word list's line is short, and a file with
// longer ones is no word list (or would make the preview useless).
inline constexpr std::size_t kMaxLineBytes = 64 * 1024;

// An imported file as UTF-8, streamed: lines (CR LF, LF or CR) or pieces of text, never the
// whole file at once. Reports progress and stops for a cancel at every piece it reads.
class CTextReader {
public:
    // Reads the first piece and decides the encoding. Throws CImportError on a read error.
    CTextReader(IByteInput& input, const ImportControl& control);
    ~CTextReader();

    // The first bytes of the file as they are, to recognise its format.
    std::string_view Start() const { return m_start; }
    // The encoding as far as the file has shown it: a file plain ASCII at its start is decided
    // by its first other byte, however far on.
    TextEncoding Encoding() const { return m_encoding; }
    // Bytes that were no character of the encoding (shown as U+FFFD), so far.
    std::uint64_t BadBytes() const { return m_badBytes + m_decoder->BadBytes(); }
    // The first decoded text (up to the first piece), to recognise the format; whole lines.
    std::string_view DecodedStart() const { return m_text; }

    // The next line without its line end; false at the end of the file. Throws CImportError for
    // a line longer than kMaxLineBytes or holding a NUL character.
    bool NextLine(std::string& line);
    // 1-based number of the line that NextLine returned last.
    std::uint64_t LineNumber() const { return m_lineNumber; }
    // The rest of the text a piece at a time, for formats that are not read by lines; false at
    // the end. Throws CImportError for a NUL character.
    bool NextText(std::string& text);

private:
    // Decodes the next piece into m_text; false at the end of the file.
    bool Fill();

    IByteInput& m_input;
    const ImportControl& m_control;
    TextEncoding m_encoding = TextEncoding::Utf8;
    std::unique_ptr<CTextDecoder> m_decoder;
    bool m_undecided = false;  // no byte beyond ASCII yet: the encoding is not known
    std::uint64_t m_badBytes = 0;  // of decoders replaced
    std::string m_start;
    std::string m_text;       // decoded, not yet taken
    std::size_t m_taken = 0;  // how much of m_text is taken
    std::string m_buffer;     // raw bytes of one read
    std::uint64_t m_read = 0;
    bool m_ended = false;
    bool m_skipLineFeed = false;  // the last line ended with CR: a LF next belongs to it
    std::uint64_t m_lineNumber = 0;
};

}  // namespace verbamatic
