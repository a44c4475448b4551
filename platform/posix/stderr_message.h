// A front end owns no windows of its own: a message box is a line on stderr.
#pragma once

#include <string>

namespace lumaris::platform::posix {

// "PROGRAM: CAPTION: TEXT" on stderr; answers as the box's OK would.
int MessageOnStderr(const char* program, const std::string& text, const std::string& caption);

}  // namespace lumaris::platform::posix
