#include "StoredSpeechSettings.h"

#include <algorithm>

namespace verbamatic {

bool ApplyStoredSpeechSettings(CWordSpeaker& speaker, COptions& options) {
    // The Chinese rate the user chose last time, whatever became of the English voices.
    speaker.SetChineseRate(std::clamp(options.RateCN.load(), -10, 10));

    CChainedList<const char> names;
    if (speaker.HasEnglishEngine()) {
        names = speaker.GetEnglishVoiceNames();
    }
    if (!speaker.SelectEnglishVoice(options.ActorEN.load())) {
        if (names.GetCount() == 0) {
            return false;
        }
        speaker.SelectEnglishVoice(1);
        // On the first run no voice is stored, only the default: voice 1 speaks, so voice 1 is
        // what the settings and the reading page's list say. A stored voice that has gone is
        // kept, for the day it comes back.
        if (!options.HasStoredEnglishVoice()) {
            options.ActorEN = 1;
        }
    }
    // The speed the user chose last time, where the voice still allows it.
    const RateRange speed = speaker.GetEnglishSpeedRange();
    const std::int32_t stored = options.RateEN.load();
    speaker.SetEnglishSpeed(stored >= speed.min && stored <= speed.max ? stored : speed.current);
    options.EnglishVoiceNames.CopyFrom(names);
    return true;
}

}  // namespace verbamatic
