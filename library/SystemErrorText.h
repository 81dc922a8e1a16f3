#pragma once

#include <string>

namespace verbamatic {

// A failed file operation's errno in the program's words.
std::string SystemErrorText(int error);
// The same for a file that was to be read: a missing file, not a missing folder; a file that is
// not a regular file (EINVAL), such as a FIFO or a device.
std::string ReadErrorText(int error);

}  // namespace verbamatic
