/*
 * Picks the per-user folder from the environment, then makes its library folder and fills it from
 * the samples; a sample that cannot be copied does not stop the rest.
 */
#include "DesktopHome.h"

#include <cstdlib>

#include "LibraryFolder.h"

namespace verbamatic {

std::filesystem::path DesktopHomeFolder() {
    std::filesystem::path base;
    // A relative XDG_DATA_HOME counts as unset, as the XDG base directory rules ask.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/') {
        base = data;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        base = ".";
    }
    return base / "Verbamatic";
}

std::optional<std::filesystem::path> PrepareDesktopHome(const std::filesystem::path& home,
                                                        const std::filesystem::path& samples) {
    std::error_code error;
    const std::filesystem::path lib = LibraryFolder(home);
    std::filesystem::create_directories(lib, error);
    if (error || !std::filesystem::is_directory(lib, error)) {
        return std::nullopt;
    }
    // A samples folder that cannot be opened yields an end iterator: nothing is copied and `home`
    // is still returned.
    for (const auto& entry : std::filesystem::directory_iterator(samples, error)) {
        if (!entry.is_regular_file(error)) {
            continue;
        }
        const bool library = entry.path().extension() == ".lib";
        const std::filesystem::path target = (library ? lib : home) / entry.path().filename();
        // copy_file with skip_existing never replaces what is there, even if it appeared since.
        std::filesystem::copy_file(entry.path(), target,
                                   std::filesystem::copy_options::skip_existing, error);
    }
    return home;
}

}  // namespace verbamatic
