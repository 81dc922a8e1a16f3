/*
 * Streams an input as UTF-8 lines or text pieces while holding only the undelivered text in
 * memory. The constructor reads the first piece and picks a decoder; after that NextLine and
 * NextText take text from m_text and call Fill when they need more. Both advance the same m_taken,
 * so each continues where the other stopped. A file that begins as pure ASCII stays undecided
 * until Fill meets its first other byte.
 */
#include "TextReader.h"

#include <algorithm>
#include <cstring>

#include "ImportedWord.h"

namespace verbamatic {

namespace {

constexpr std::size_t kPieceSize = 256 * 1024;

}  // namespace

CTextReader::CTextReader(IByteInput& input, const ImportControl& control)
    : m_input(input), m_control(control) {
    // A small file needs no large buffer (one byte more than its size finds its end at once).
    const std::uint64_t size = m_input.Size();
    // For a 10-byte file the buffer is 11 bytes: one read fills 10, the next returns 0 and sets
    // m_ended, so detection knows it has seen the whole file. A reported size of 0 gets the full
    // piece.
    const std::size_t piece =
        size > 0 && size < kPieceSize ? static_cast<std::size_t>(size) + 1 : kPieceSize;
    m_buffer.resize(piece);
    std::size_t filled = 0;
    // The first piece whole, however the input chops its reads.
    while (filled < piece) {
        const std::size_t got = m_input.Read(m_buffer.data() + filled, piece - filled);
        if (got == 0) {
            m_ended = true;
            break;
        }
        filled += got;
    }
    m_start.assign(m_buffer.data(), filled);
    m_read = filled;
    m_encoding = DetectTextEncoding(m_start, m_ended);
    m_undecided = m_encoding == TextEncoding::Utf8 && IsPlainAscii(m_start);
    m_decoder = std::make_unique<CTextDecoder>(m_encoding);
    m_decoder->Decode(std::string_view(m_start).substr(ByteOrderMarkSize(m_encoding)), m_ended,
                      m_text);
}

CTextReader::~CTextReader() = default;

bool CTextReader::Fill() {
    if (m_ended) {
        return false;
    }
    if (m_control.cancel != nullptr && m_control.cancel->load(std::memory_order_relaxed)) {
        throw CImportCancelled();
    }
    if (m_control.progress) {
        m_control.progress(m_read, m_input.Size());
    }
    const std::size_t got = m_input.Read(m_buffer.data(), m_buffer.size());
    m_read += got;
    // The read that finds the end still goes on to Decode with `last` set, which flushes a
    // character held back from the piece before. Only the following call returns false.
    m_ended = got == 0;
    // Erasing shifts m_text, so a view from DecodedStart does not outlive a call to Fill.
    if (m_taken > 0) {
        m_text.erase(0, m_taken);
        m_taken = 0;
    }
    const std::string_view bytes(m_buffer.data(), got);
    if (m_undecided && !IsPlainAscii(bytes)) {
        // All before was ASCII, which both encodings read alike: the first other bytes decide,
        // and from here on they are decoded as what they are.
        m_undecided = false;
        // Detection starts at the first non-ASCII byte, since the ASCII before it is no evidence
        // either way.
        const std::size_t first = static_cast<std::size_t>(
            std::find_if(bytes.begin(), bytes.end(),
                         [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) -
            bytes.begin());
        const TextEncoding found =
            DetectTextEncoding(bytes.substr(first), m_ended) == TextEncoding::Gb18030
                ? TextEncoding::Gb18030
                : TextEncoding::Utf8;
        // The old decoder can be dropped because it has seen only ASCII and so holds no cut-off
        // character.
        if (found != m_encoding) {
            m_badBytes += m_decoder->BadBytes();
            m_encoding = found;
            m_decoder = std::make_unique<CTextDecoder>(m_encoding);
        }
    }
    m_decoder->Decode(std::string_view(m_buffer.data(), got), m_ended, m_text);
    return true;
}

bool CTextReader::NextLine(std::string& line) {
    for (;;) {
        // The CR may have been the last byte of a piece, so the flag waits until more text
        // arrives. Without it "a\r\nb" would give an empty line between "a" and "b".
        if (m_skipLineFeed && m_taken < m_text.size()) {
            m_skipLineFeed = false;
            if (m_text[m_taken] == '\n') {
                ++m_taken;
            }
        }
        const std::string_view rest = std::string_view(m_text).substr(m_taken);
        // The explicit length 3 keeps the NUL in the search set; a plain literal would end before
        // it.
        const std::size_t end = rest.find_first_of(std::string_view("\r\n\0", 3));
        if (end != std::string_view::npos && rest[end] == '\0') {
            throw CImportError("第 " + std::to_string(m_lineNumber + 1) +
                               " 行有 NUL 字节, 这不是文本文件.");
        }
        if (end != std::string_view::npos || (m_ended && !rest.empty())) {
            const std::size_t length = end == std::string_view::npos ? rest.size() : end;
            ++m_lineNumber;
            if (length > kMaxLineBytes) {
                throw CImportError("第 " + std::to_string(m_lineNumber) +
                                   " 行超过 64 KB, 这不像单词表.");
            }
            line.assign(rest.substr(0, length));
            m_taken += length;
            if (end != std::string_view::npos) {
                m_skipLineFeed = rest[end] == '\r';
                ++m_taken;
            }
            return true;
        }
        // Checked before reading more, so a file without line ends cannot make m_text grow without
        // limit.
        if (rest.size() > kMaxLineBytes) {
            throw CImportError("第 " + std::to_string(m_lineNumber + 1) +
                               " 行超过 64 KB, 这不像单词表.");
        }
        if (!Fill()) {
            return false;
        }
    }
}

bool CTextReader::NextText(std::string& text) {
    if (m_taken >= m_text.size() && !Fill()) {
        return false;
    }
    // A piece can decode to nothing, for example when it holds only part of a character, so
    // reading goes on until there is text or the end.
    while (m_taken >= m_text.size()) {
        if (!Fill()) {
            return false;
        }
    }
    text.assign(m_text, m_taken);
    m_taken = m_text.size();
    if (text.find('\0') != std::string::npos) {
        throw CImportError("文件中有 NUL 字节, 这不是文本文件.");
    }
    return true;
}

}  // namespace verbamatic
