/*
 * Writes a message box's caption and text as one line on stderr and returns IDOK without waiting.
 */
#include "platform/posix/stderr_message.h"

#include <cstdio>

#include "platform/winapi.h"

namespace lumaris::platform::posix {

int MessageOnStderr(const char* program, const std::string& text, const std::string& caption) {
    std::fprintf(stderr, "%s: %s: %s\n", program, caption.c_str(), text.c_str());
    return IDOK;
}

}  // namespace lumaris::platform::posix
