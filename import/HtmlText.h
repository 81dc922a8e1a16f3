#pragma once

#include <string>
#include <string_view>

namespace verbamatic {

// The text of an Anki field: tags removed (<br>, <div> and <p> as a space; what <script> and
// <style> hold dropped), character references decoded and "[sound:…]" references removed.
std::string HtmlToText(std::string_view html);
// Only the "[sound:…]" references removed, for fields that are not HTML.
std::string WithoutSoundReferences(std::string_view text);
// The longest character reference that is decoded ("&#x" and eight digits), "&" and ";" included.
inline constexpr std::size_t kMaxReferenceLength = 12;
// Where the ";" that ends the reference starting with the "&" at `at` stands, npos when there is
// none within kMaxReferenceLength.
std::size_t ReferenceEnd(std::string_view text, std::size_t at);
// Decodes one character reference ("amp", "#39", "#x4e2d") into `out`; false when unknown.
bool DecodeCharacterReference(std::string_view name, std::string& out);

}  // namespace verbamatic
