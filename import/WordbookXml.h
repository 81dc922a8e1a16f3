#pragma once

#include <string>
#include <string_view>

namespace verbamatic {

class CTextReader;
class CWordCollector;

// Whether the text starts like an XML document (after white space and a byte-order mark).
bool LooksLikeXml(std::string_view text);

// Reads the word book that 有道词典 exports, <wordbook><item><word>…</word><trans>…</trans>
// <phonetic>…</phonetic>…</item>…, item by item as the text streams in. Only the elements that
// are read are looked at: a document type declaration is passed over unread, so no entity it
// declares is ever expanded and nothing outside the file is ever fetched; only the five
// predefined entities and character references are decoded. Throws CImportError for a file
// that is no word book or breaks off inside an item.
void ReadWordbookXml(CTextReader& text, CWordCollector& collector);

// The text of the first child element `name` of `item`: CDATA as it stands, references decoded,
// comments and nested tags left out. Empty when there is none.
std::string XmlElementText(std::string_view item, std::string_view name);

}  // namespace verbamatic
