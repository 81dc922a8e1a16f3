#pragma once

#include <cstdint>

#include "Options.h"
#include "WordSpeaker.h"

namespace verbamatic {

// What the reading page asks of the main window: the settings, and the speaker's voice, rates and
// output format.
class IReadingControl {
public:
    static constexpr int kRateChinese = 1;
    static constexpr int kRateEnglish = 2;

    virtual ~IReadingControl() = default;
    virtual COptions& GetOptions() = 0;
    virtual RateRange GetRateRange(int kind) = 0;
    virtual void SetRate(int kind, std::int32_t value) = 0;
    virtual bool SelectEnglishVoice(std::int32_t index) = 0;
    virtual bool SetAudioFormat(std::int32_t code) = 0;
};

// What the display page asks of the main window: the settings, and putting them into the box.
class IDisplayControl {
public:
    virtual ~IDisplayControl() = default;
    virtual COptions& GetOptions() = 0;
    virtual void ApplyDisplaySettings() = 0;
};

}  // namespace verbamatic
