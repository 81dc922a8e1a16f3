#pragma once

#include <string>
#include <string_view>

namespace verbamatic {

// How long the list number at the start of `text` is ("12. ", "3、", "4) ", "(5)", "【6】",
// "7 ", "8, "), with the spaces after it; 0 when the text does not start with one. A number that
// runs on into more digits ("3.14", "1,000") is no list number.
std::size_t ListNumberLength(std::string_view text);
// `text` without its leading list number, when an English word follows the number; as it is
// otherwise ("3D", "1984" and a lone "7" keep their digits).
std::string_view WithoutListNumber(std::string_view text);
// Whether a field holds nothing but a row's number ("12", "12.", "(12)").
bool IsRowNumber(std::string_view field);

// Whether `text` holds Chinese and no Latin letter: a meaning, never an English word.
bool IsPlainlyChinese(std::string_view text);
// Whether `text` holds Latin letters and no Chinese.
bool IsPlainlyEnglish(std::string_view text);

// Whether `field` is written in HTML: a tag such as <b>, <br/> or </div>, a character reference
// such as &nbsp; or &#39;, or a "[sound:…]" reference.
bool HoldsMarkup(std::string_view field);
// The field's text: its markup removed when it holds any, else the field as it is.
std::string TextOfField(std::string_view field);

// A transcription taken from a learner's file, as IPA: an apostrophe written for the stress
// mark becomes ˈ and a colon for the length mark ː. One with digits is in the trainer's own
// phonetic-font notation (a library exported and read in again) and stays as it is.
std::string TranscriptionAsIpa(std::string_view phonetic);

}  // namespace verbamatic
