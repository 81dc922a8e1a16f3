#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "PartOfSpeech.h"

namespace verbamatic {

// Words said differently by part of speech or by meaning where flite's lexicon keeps one entry,
// or keeps the parts of speech otherwise than learners' dictionaries (lead n. 铅 against n. 领导,
// v. 带领; read, wound, bow, row, tear ...). `word` in lower case, `meaning` GBK: the meaning's
// first gloss chooses among the rows of its part of speech. The phones in the CMU set ("l iy1
// d"), or none where the lexicon's own entry for that part of speech is right.
std::optional<std::string> HeteronymPhones(std::string_view word, PartOfSpeech part,
                                           std::string_view meaning);

}  // namespace verbamatic
