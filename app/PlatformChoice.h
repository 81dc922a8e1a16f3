#pragma once

#include <cstdlib>

namespace verbamatic {

// The word box must stay above other windows and keep its place, which Wayland gives no ordinary
// window: on a Wayland session with XWayland the programs that show it run as X clients, unless
// the user chose a platform. Called before the application object exists.
inline void PreferXWayland() {
    const auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    if (isSet("WAYLAND_DISPLAY") && isSet("DISPLAY") && !isSet("QT_QPA_PLATFORM")) {
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
}

}  // namespace verbamatic
