#include "CmuTranscriber.h"

extern "C" {
#include <flite/cst_lexicon.h>
#include <flite/cst_val.h>
// In no header of flite's.
cst_lexicon* cmu_lex_init(void);
}

#include <algorithm>
#include <array>

#include "ArpabetToIpa.h"

namespace verbamatic {

namespace {

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A word of the text: its letters in lower case, with the apostrophes inside it (don't), and
// what stood before it.
struct Piece {
    std::string letters;
    bool afterSpace = false;
};

// Splits at everything but letters and inner apostrophes; characters outside ASCII (a GBK
// character's two bytes) are dropped.
std::vector<Piece> Pieces(std::string_view text) {
    std::vector<Piece> pieces;
    Piece current;
    bool space = false;
    const auto finish = [&] {
        while (!current.letters.empty() && current.letters.back() == '\'') {
            current.letters.pop_back();
        }
        if (!current.letters.empty()) {
            pieces.push_back(std::move(current));
        }
        current = Piece{};
    };
    for (char c : text) {
        if (IsLetter(c) || (c == '\'' && !current.letters.empty())) {
            if (current.letters.empty()) {
                current.afterSpace = space;
                space = false;
            }
            current.letters += Lower(c);
        } else if (static_cast<unsigned char>(c) >= 0x80) {
            continue;  // a byte of a non-ASCII character: left out, the word goes on
        } else {
            finish();
            space = space || c == ' ' || c == '\t';
        }
    }
    finish();
    return pieces;
}

}  // namespace

const lexicon_struct* CmuLexicon() {
    static const cst_lexicon* const lexicon = cmu_lex_init();
    return lexicon;
}

std::vector<std::string> CCmuTranscriber::Phones(const std::string& lowerCaseWord) {
    std::vector<std::string> phones;
    cst_val* list = lex_lookup(CmuLexicon(), lowerCaseWord.c_str(), nullptr, nullptr);
    for (const cst_val* item = list; item != nullptr; item = val_cdr(item)) {
        phones.emplace_back(val_string(val_car(item)));
    }
    delete_val(list);
    return phones;
}

namespace {

// Whether any phone is a vowel; the lexicon writes some of them without a stress digit ("t ax").
bool HasVowel(const std::vector<std::string>& phones) {
    static constexpr std::array<std::string_view, 16> kVowels{
        "aa", "ae", "ah", "ao", "aw", "ax", "ay", "eh", "er", "ey", "ih", "iy", "ow", "oy",
        "uh", "uw"};
    return std::any_of(phones.begin(), phones.end(), [](std::string_view phone) {
        if (!phone.empty() && phone.back() >= '0' && phone.back() <= '2') {
            phone.remove_suffix(1);
        }
        return std::find(kVowels.begin(), kVowels.end(), phone) != kVowels.end();
    });
}

bool HasDoubledLetter(const std::string& word) {
    return std::adjacent_find(word.begin(), word.end()) != word.end();
}

// The letters' names one after the other, the last stressed most (ˌdiˌviˈdi).
std::vector<std::string> SpeltOut(const std::string& word) {
    std::vector<std::string> phones;
    for (std::size_t i = 0; i < word.size(); ++i) {
        for (std::string phone : CCmuTranscriber::Phones(std::string(1, word[i]))) {
            if (i + 1 < word.size() && !phone.empty() && phone.back() == '1') {
                phone.back() = '2';
            }
            phones.push_back(std::move(phone));
        }
    }
    return phones;
}

}  // namespace

std::string CCmuTranscriber::TranscribeWord(const std::string& lowerCaseWord) const {
    {
        std::lock_guard lock(m_mutex);
        if (const auto kept = m_kept.find(lowerCaseWord); kept != m_kept.end()) {
            return kept->second;
        }
    }
    std::vector<std::string> phones = Phones(lowerCaseWord);
    // Letter-to-sound makes a string of consonants of what has no vowel to say (dvd, tv): such
    // a word is said letter by letter. Not "hmm", "shh" or "psst": doubled letters are sounds
    // drawn out, not letters named.
    if (lowerCaseWord.size() > 1 && !HasVowel(phones) && !HasDoubledLetter(lowerCaseWord)) {
        phones = SpeltOut(lowerCaseWord);
    }
    std::string ipa = ArpabetToIpa(phones, lowerCaseWord);
    std::lock_guard lock(m_mutex);
    if (m_kept.size() >= kMaxKept) {
        m_kept.clear();  // a bound on memory, far above any library's count of words
    }
    m_kept.emplace(lowerCaseWord, ipa);
    return ipa;
}

std::string CCmuTranscriber::Transcribe(std::string_view word) const {
    std::string ipa;
    bool first = true;
    for (const Piece& piece : Pieces(word)) {
        const std::string sounds = TranscribeWord(piece.letters);
        if (sounds.empty()) {
            continue;
        }
        if (!first) {
            ipa += piece.afterSpace ? " " : "-";
        }
        ipa += sounds;
        first = false;
    }
    return ipa;
}

}  // namespace verbamatic
