#pragma once

#include <string>

namespace verbamatic {

// A failed file operation's errno in the program's words.
std::string SystemErrorText(int error);

}  // namespace verbamatic
