#pragma once

#include <filesystem>
#include <string_view>

namespace verbamatic {

// Replaces `path` with `contents` so that a crash or a full disk at any moment leaves either the
// old file or the new one, never a torn or empty file: the bytes go to a temporary file in the same
// folder, are flushed to disk, and the temporary file is renamed over the target.
// False when anything fails; the old file is then untouched and no temporary file is left.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents);

}  // namespace verbamatic
