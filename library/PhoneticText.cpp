/*
 * Turns a transcription into UTF-8 for display, choosing by its bytes between a letter-by-letter
 * mapping and a plain GBK conversion.
 */
#include "PhoneticText.h"

#include <algorithm>

#include "GbkCodec.h"

namespace verbamatic {

// One byte of 0x80 or more makes the whole text count as written IPA; an empty text counts as old
// notation.
bool IsOldPhoneticNotation(std::string_view phonetic) {
    return std::all_of(phonetic.begin(), phonetic.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string PhoneticForReading(std::string_view phonetic) {
    if (!IsOldPhoneticNotation(phonetic)) {
        return GbkToUtf8(phonetic);
    }
    std::string ipa;
    // Each mapped symbol takes two bytes in UTF-8, so twice the length is enough: "WiN" becomes
    // "θiŋ", 3 bytes to 5.
    ipa.reserve(phonetic.size() * 2);
    for (char c : phonetic) {
        switch (c) {
            case 'C': ipa += "ɔ"; break;
            case 'B': ipa += "ɑ"; break;
            case 'E': ipa += "ə"; break;
            case 'Q': ipa += "ʌ"; break;
            case 'W': ipa += "θ"; break;
            case 'T': ipa += "ð"; break;
            case 'F': ipa += "ʃ"; break;
            case '\\': ipa += "ʒ"; break;
            case 'N': ipa += "ŋ"; break;
            case 'A': ipa += "æ"; break;
            case '`': ipa += "ˈ"; break;
            case ':': ipa += "ː"; break;
            default: ipa += c; break;
        }
    }
    return ipa;
}

}  // namespace verbamatic
