#pragma once

#include "Options.h"
#include "WordSpeaker.h"

namespace verbamatic {

// Puts the user's stored English voice and both speeds into effect, the same for every program
// that speaks: the voice `ActorEN`, or voice 1 for this run when that voice is gone (`ActorEN`
// keeps its value); the English speed `RateEN` where the voice allows it, else the voice's own;
// the Chinese rate `RateCN`, held to -10..10. Fills `EnglishVoiceNames`.
// False when there is no English voice at all: nothing English is set then.
bool ApplyStoredSpeechSettings(CWordSpeaker& speaker, COptions& options);

}  // namespace verbamatic
