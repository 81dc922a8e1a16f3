// Reads any bytes as an imported word list (text, CSV, TSV, Anki's notes text, the 有道 word-book
// XML, in any of the encodings), as each extension hints. Every word read must be what a library
// line can hold: valid UTF-8 without a line break or a "[", and a word with a letter in it.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ByteInput.h"
#include "TextDecoder.h"
#include "WordCollector.h"
#include "WordListImporter.h"

namespace {

// Chops reads into odd pieces, so that characters and records are cut between them.
class CChoppedInput : public verbamatic::IByteInput {
public:
    CChoppedInput(std::string_view bytes, std::size_t piece)
        : m_bytes(bytes), m_size(bytes.size()), m_piece(piece) {}
    std::size_t Read(char* buffer, std::size_t size) override {
        const std::size_t count = std::min({size, m_piece, m_bytes.size()});
        std::copy_n(m_bytes.data(), count, buffer);
        m_bytes.remove_prefix(count);
        return count;
    }
    std::uint64_t Size() const override { return m_size; }

private:
    std::string_view m_bytes;
    std::size_t m_size;
    std::size_t m_piece;
};

void CheckField(std::string_view field) {
    if (field.find_first_of("\r\n[]") != std::string_view::npos) {
        std::abort();
    }
    for (std::size_t at = 0; at < field.size();) {
        std::size_t length = 1;
        verbamatic::CodePointAt(field, at, &length);
        at += length;
    }
    if (verbamatic::DetectTextEncoding(field, true) != verbamatic::TextEncoding::Utf8) {
        std::abort();  // not valid UTF-8
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte picks the name the file goes by and how its reads are chopped.
    static const char* kNames[] = {"list.txt", "list.csv", "list.tsv", "list.xml"};
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    CChoppedInput input(bytes, 1 + (data[0] >> 2) * 7);
    const verbamatic::WordListImport import = verbamatic::ReadWordList(input, kNames[data[0] & 3]);
    if (import.outcome == verbamatic::WordListImport::Outcome::Read && import.words.empty()) {
        std::abort();
    }
    for (const verbamatic::ImportedWord& word : import.words) {
        if (word.word.empty() || !verbamatic::HasLetter(word.word)) {
            std::abort();
        }
        CheckField(word.word);
        CheckField(word.meaning);
        CheckField(word.phonetic);
    }
    return 0;
}
