// A front end owns no windows of its own: a message box is a line on stderr.
#pragma once

#include <string>

namespace lumaris::platform::posix {

// "PROGRAM: CAPTION: TEXT" on stderr, or "PROGRAM: TEXT" where the caption
// only names the program (the application title); answers as OK would.
int MessageOnStderr(const char* program, const std::string& text, const std::string& caption);

}  // namespace lumaris::platform::posix
