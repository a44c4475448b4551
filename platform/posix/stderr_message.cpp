#include "platform/posix/stderr_message.h"

#include <cctype>
#include <cstddef>
#include <cstdio>

#include "platform/base/winapi.h"

namespace lumaris::platform::posix {

namespace {

// Whether the caption only names the program ("Lumaris" for lumaris-wayland):
// the line's prefix says that already.
bool NamesProgram(const std::string& caption, const char* program) {
    if (caption.empty()) return true;
    for (std::size_t i = 0; i < caption.size(); ++i)
        if (!program[i] || std::tolower(static_cast<unsigned char>(caption[i])) !=
                               std::tolower(static_cast<unsigned char>(program[i])))
            return false;
    return true;
}

}  // namespace

int MessageOnStderr(const char* program, const std::string& text, const std::string& caption) {
    if (NamesProgram(caption, program))
        std::fprintf(stderr, "%s: %s\n", program, text.c_str());
    else
        std::fprintf(stderr, "%s: %s: %s\n", program, caption.c_str(), text.c_str());
    return IDOK;
}

}  // namespace lumaris::platform::posix
