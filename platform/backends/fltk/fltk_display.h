// FLTK's connection to the X display, opened when first needed, with the
// program's own X error handling and the forms' fonts.
#pragma once

namespace lumaris::platform::fltk {

class FltkDisplay {
public:
    // Opens the X display; without one, throws an error that start-up shows.
    void Ensure();
    // Whether the X display could not be opened when it was needed.
    bool Failed() const { return failed_; }

private:
    bool failed_ = false;
};

}  // namespace lumaris::platform::fltk
