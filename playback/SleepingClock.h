#pragma once

#include <thread>

#include "PlaybackInterfaces.h"

namespace verbamatic {

// Pauses really pass: the worker sleeps, holding nothing.
class CSleepingClock : public IPlaybackClock {
public:
    void Sleep(std::chrono::milliseconds duration) override {
        std::this_thread::sleep_for(duration);
    }
};

}  // namespace verbamatic
