#pragma once

#include <string>
#include <string_view>

namespace verbamatic {

struct SplitLine {
    std::string_view word;
    std::string_view phonetic;
    std::string_view meaning;
};

// One line of a plain word list: a word alone; a word and its meaning separated by a tab, by
// " - ", or by the space before the meaning's Chinese (a part-of-speech mark such as "vt." before
// the Chinese belongs to the meaning); or a library line "[W]…[T]…[M]…", whose fields are read as
// the trainer reads them. The views point into `line`.
SplitLine SplitPlainLine(std::string_view line);

// The fields of a library line ("[W]" present), as the parser finds them, in UTF-8.
SplitLine SplitLibraryLine(std::string_view line);

}  // namespace verbamatic
