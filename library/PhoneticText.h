#pragma once

#include <string>
#include <string_view>

namespace verbamatic {

// A library's own transcription as a person reads it: UTF-8 IPA.
//
// The parser turns a transcription written in the old textbook notation into the letters of the
// phonetic font that drew it (digits 0-9 become C B E Q W T F \ N A, the apostrophe a grave
// accent). No desktop has that font, so wherever the transcription is shown those letters
// become the IPA they stand for: ɔ ɑ ə ʌ θ ð ʃ ʒ ŋ æ, the stress mark ˈ, and ":" the length
// mark ː. A transcription that already holds IPA (a word book imported from UTF-8, held as
// GB18030) is shown as written.
std::string PhoneticForReading(std::string_view phonetic);

// Whether `phonetic` (as the parser gives it) is in the old notation, which PhoneticForReading
// turns into IPA, rather than IPA as written.
bool IsOldPhoneticNotation(std::string_view phonetic);

}  // namespace verbamatic
