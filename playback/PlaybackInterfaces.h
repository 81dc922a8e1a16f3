#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ExampleIndex.h"

#include "ShowBoxView.h"

namespace verbamatic {

// Playback messages to the notify window: wParam = item count, lParam = 1-based position.
enum PlaybackMessage : std::uint32_t {
    WM_PLAY_STOPPED = 1124,
    WM_PLAY_LOADED = 1126,
    WM_PLAY_PROGRESS = 1127,
    // Every word from where playback started to the end was passed over (all known): sent once,
    // before WM_PLAY_STOPPED. wParam = item count.
    WM_PLAY_ALL_SKIPPED = 1128,
};

// The window that follows playback (the library page). Called on the user-interface thread.
class IPlaybackWindow {
public:
    virtual ~IPlaybackWindow() = default;
    virtual void OnPlaybackMessage(PlaybackMessage message, std::uint32_t wParam,
                                   std::uint32_t lParam) = 0;
    // The word at `position` (GBK) was heard: its last reading step finished while playback was
    // still on. `listened` is the time it took, its pauses included, time held paused not. A word
    // passed over, or one during which Stop was pressed, is not heard.
    virtual void OnWordHeard(std::string_view word, std::uint32_t position,
                             std::chrono::milliseconds listened) {
        (void)word;
        (void)position;
        (void)listened;
    }
    // Playback ran out of words (it was not stopped): the list of `count` items has been gone
    // through to its end, the last of them perhaps passed over rather than played. Sent before
    // WM_PLAY_STOPPED.
    virtual void OnListEnded(std::uint32_t count) { (void)count; }
};

// What the playback asks of the speaker (GBK text). Spelling and meaning return when spoken;
// SpeakEnglish may return earlier and may throw.
class IPlaybackSpeaker {
public:
    virtual ~IPlaybackSpeaker() = default;
    virtual bool SelectEnglishVoice(std::int32_t index) = 0;
    virtual bool SpellWord(std::string_view word) = 0;
    virtual void SpeakEnglish(std::string_view word) = 0;
    virtual void ReadMeaning(std::string_view meaning, bool expandKinds) = 0;
    // An example sentence in English, returning once it has been said, and its translation in
    // Chinese. A speaker without its own way reads them as a word and a meaning.
    virtual void SpeakExample(std::string_view sentence) { SpeakEnglish(sentence); }
    virtual void ReadTranslation(std::string_view translation) { ReadMeaning(translation, false); }
    // Cuts short what is being said, at once, from another thread than the one speaking; nothing
    // more is said until ResumeSpeaking.
    virtual void StopSpeaking() {}
    virtual void ResumeSpeaking() {}
};

// The words playback passes over, without showing, speaking or pausing for them: the words the
// learner knows. Asked on the worker thread, once for each word, with the word's GBK text.
class IWordFilter {
public:
    virtual ~IWordFilter() = default;
    virtual bool Skip(std::string_view word) const = 0;
};

// Example sentences of a word, best first. Asked on the worker thread, with the word's GBK text.
class IExampleSource {
public:
    virtual ~IExampleSource() = default;
    virtual std::vector<ExampleSentence> ExamplesFor(std::string_view word) const = 0;
};

// The pauses between steps.
class IPlaybackClock {
public:
    virtual ~IPlaybackClock() = default;
    virtual void Sleep(std::chrono::milliseconds duration) = 0;
    // Cuts short the pause under way, or the next one when none is; from any thread.
    virtual void Interrupt() {}
    // Forgets an Interrupt that found no pause to cut.
    virtual void ClearInterrupt() {}
    // The clock's present, to measure how long something took to say: a clock that makes time
    // rather than waiting it out (a recording's) says where the recording stands.
    virtual std::chrono::steady_clock::time_point Now() const {
        return std::chrono::steady_clock::now();
    }
};

// Wakes the user-interface thread: soon after Wake, that thread must call
// CPlaybackEngine::DeliverPending. Wake may be called from any thread.
class IUiWaker {
public:
    virtual ~IUiWaker() = default;
    virtual void Wake() = 0;
    // Where the user-interface thread runs an event loop: waits for its next event and handles
    // it, so that windows keep painting and answering while Play or Stop waits for the worker
    // (true). False where there is none; the engine then just sleeps until the worker signals.
    virtual bool HandleNextEvent() { return false; }
};

}  // namespace verbamatic
