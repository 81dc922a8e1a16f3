#pragma once

#include <filesystem>
#include <optional>

namespace verbamatic {

// Where the trainer works when started from the desktop menu: $XDG_DATA_HOME/Verbamatic, or
// ~/.local/share/Verbamatic when XDG_DATA_HOME is unset or not absolute.
std::filesystem::path DesktopHomeFolder();

// Makes `home` and its Lib folder, and copies in every sample library of `samples` (and the
// licence file beside them) that the user does not have yet: a file of the user's is never
// overwritten, and a sample the user deleted comes back only under its own name. The folder,
// nothing when it cannot be made.
std::optional<std::filesystem::path> PrepareDesktopHome(const std::filesystem::path& home,
                                                        const std::filesystem::path& samples);

}  // namespace verbamatic
