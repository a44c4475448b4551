// The desktop of a front end: a program that draws the saver into a window
// or onto an output another program gives it. It has no other program's
// windows to look up, and says its messages on stderr under its name; the
// screen and the pointer are its own.
#pragma once

#include <string>

#include "platform/seams/backend.h"
#include "platform/posix/stderr_message.h"

namespace lumaris::platform::posix {

class FrontEndDesktop : public Desktop {
public:
    explicit FrontEndDesktop(const char* program) : program_(program) {}
    bool WindowOfClassExists(const std::string&) override { return false; }
    int MessageBox(const std::string& text, const std::string& caption, UINT) override {
        return MessageOnStderr(program_, text, caption);
    }

private:
    const char* program_;
};

}  // namespace lumaris::platform::posix
