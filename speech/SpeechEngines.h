#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "WaveFormat.h"

namespace verbamatic {

// Result codes that English engine errors carry, in the engines' own numbering.
inline constexpr std::int32_t kErrorPointer = static_cast<std::int32_t>(0x80004003);  // no engine
inline constexpr std::int32_t kErrorFail = static_cast<std::int32_t>(0x80004005);
inline constexpr std::int32_t kErrorInvalidArgument = static_cast<std::int32_t>(0x80070057);

// A failure of the English engine, with its result code and, where the engine has one, a
// description.
class EngineError : public std::runtime_error {
public:
    EngineError(std::int32_t code, const std::string& description)
        : std::runtime_error(description), m_code(code) {}
    std::int32_t Code() const { return m_code; }

private:
    std::int32_t m_code;
};

// The voice that speaks Chinese text, spellings and the greeting. Text is UTF-8.
// Every operation may be called from any thread.
class IChineseVoice {
public:
    virtual ~IChineseVoice() = default;
    // Identifiers of the installed voices, in the engine's order.
    virtual std::vector<std::string> ListVoiceIds() = 0;
    virtual void SelectVoice(const std::string& id) = 0;
    // Drops anything queued and not yet spoken.
    virtual void Purge() = 0;
    // Returns when the text has been spoken (at once when there is no sound device).
    virtual void Speak(const std::string& text) = 0;
    virtual void SetRate(std::int32_t rate) = 0;  // -10 .. 10, 0 normal
    virtual std::int32_t GetRate() = 0;
    // Makes the voice sound as in exactly this format from now on (the device itself keeps the
    // program's one format); false leaves the old format.
    virtual bool SetOutputFormat(const WaveFormat& format) = 0;
    virtual bool HasSound() = 0;
    // Cuts short what is being said, at once (a Speak under way returns), and says nothing more
    // until Resume.
    virtual void Interrupt() {}
    virtual void Resume() {}
};

// The engine that speaks English words. Voices are numbered from 1. Failures raise EngineError.
class IEnglishEngine {
public:
    virtual ~IEnglishEngine() = default;
    // Hands the text over and returns; the sound may still be playing.
    virtual void Speak(const std::string& text) = 0;
    // Speaks the text and returns once it has been heard out (or cut short): a sentence that
    // another voice follows.
    virtual void SpeakToEnd(const std::string& text) { Speak(text); }
    virtual std::int32_t VoiceCount() = 0;
    virtual std::string VoiceName(std::int32_t index) = 0;
    // False when there is no such voice.
    virtual bool SelectVoice(std::int32_t index) = 0;
    virtual std::int32_t Speed() = 0;
    virtual std::int32_t MinSpeed() = 0;
    virtual std::int32_t MaxSpeed() = 0;
    virtual void SetSpeed(std::int32_t speed) = 0;
    virtual bool HasSound() = 0;
    // Cuts short what is being said, at once, and says nothing more until Resume.
    virtual void Interrupt() {}
    virtual void Resume() {}
};

// An English engine whose synthesis comes in two halves: the text's analysis, which may run ahead
// on another thread, and the waveform, which carries the engine's state from one text to the next
// and so must be made in the order the texts are said.
class IStagedEnglishSynthesis {
public:
    struct Clip {
        std::vector<std::int16_t> samples;
        std::int32_t sampleRate = 0;
    };
    using Waveform = std::function<Clip()>;

    virtual ~IStagedEnglishSynthesis() = default;
    // The first half, with the current voice and speed; raises EngineError. The second half, the
    // function returned, may run on any thread, one at a time, and raises EngineError too.
    virtual Waveform Analyse(const std::string& text) = 0;
};

}  // namespace verbamatic
