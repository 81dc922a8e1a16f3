#pragma once

#include <string>
#include <string_view>

namespace verbamatic {

struct SplitLine {
    std::string_view word;
    std::string_view phonetic;
    std::string_view meaning;
    bool chineseFirst = false;  // the line gave its meaning before its word
};

// The line with its full-width and no-break spaces as plain ones, for SplitPlainLine.
std::string NormalizedPlainLine(std::string_view line);

// One line of a plain word list: a word alone; a word and its meaning separated by a tab, by
// " - ", or by the space before the meaning's Chinese (a part-of-speech mark such as "vt." or "v"
// before the Chinese belongs to the meaning, a separator such as ":", "：", "=" or "——" to
// neither); a meaning written before its word ("放弃 abandon"); a meaning alone ("vt. 放弃",
// no word); or a library line "[W]…[T]…[M]…", whose fields are read as the trainer reads them.
// A transcription in slashes or brackets after the word is taken apart. The views point into
// `line`.
SplitLine SplitPlainLine(std::string_view line);

// Whether the line holds nothing but a transcription ("/əˈbændən/", "[ə'bændən]").
bool IsTranscriptionLine(std::string_view line);

// The fields of a library line ("[W]" present), as the parser finds them, in UTF-8.
SplitLine SplitLibraryLine(std::string_view line);

}  // namespace verbamatic
