#pragma once

namespace verbamatic {

class CTextReader;
class CWordCollector;

// Flash-card rows: records end at ";" or a line end, word and meaning apart at a tab. A piece
// without a tab is the rest of the meaning before it, which held a ";" of its own. Read as a
// stream: such exports often put every row on one line.
void ReadFlashCardRows(CTextReader& text, CWordCollector& collector);

}  // namespace verbamatic
