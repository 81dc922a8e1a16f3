#pragma once

#include <chrono>
#include <cstdint>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LearnerRecord.h"
#include "Options.h"
#include "PlaybackInterfaces.h"

namespace verbamatic {

// What the library page asks of the main window: the settings, and the playback.
class IPlaybackControl {
public:
    virtual ~IPlaybackControl() = default;
    virtual COptions& GetOptions() = 0;
    virtual void SetNotifyWindow(IPlaybackWindow* window) = 0;
    virtual bool Play() = 0;
    // Why the last Play could not load its library (an errno, see CWordParser::LoadError); 0
    // when it could.
    virtual int LoadError() const = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Stop() = 0;
    virtual bool SeekTo(std::uint32_t position) = 0;
    // The learner's record: where the library of that name in Lib stopped last time, and the
    // word now under way in the library playing (LibraryPath). Nothing without a record.
    virtual std::optional<LibraryPosition> LastPosition(const std::string& library) {
        (void)library;
        return std::nullopt;
    }
    // The names of the libraries played, the last played first.
    virtual std::vector<std::string> LibrariesPlayedLast() { return {}; }
    virtual void KeepPosition(std::uint32_t position, std::uint32_t count) {
        (void)position;
        (void)count;
    }
    // The words that playing or recording the library of that name in Lib passes over (the
    // known ones, while the learner skips them); null for none. Safe to use from any thread.
    virtual const IWordFilter* WordsToPassOver(const std::string& library) {
        (void)library;
        return nullptr;
    }
    // 听写 for the library of that name in Lib, from where it stopped.
    virtual void Dictate(const std::string& library) { (void)library; }
    // A word of the library playing was heard to its end (GBK), in `listened` of listening.
    virtual void KeepHeard(std::string_view word, std::chrono::milliseconds listened) {
        (void)word;
        (void)listened;
    }
};

}  // namespace verbamatic
