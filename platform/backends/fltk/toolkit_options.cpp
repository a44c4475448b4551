#include "platform/backends/fltk/toolkit_options.h"

#include <FL/Fl.H>
#include <unistd.h>

#include <cstdlib>

#include "platform/posix/file_identity.h"

namespace lumaris::platform::fltk {

void ReadToolkitOptions() {
    posix::FileIdentityScope scope;
    const char* home = std::getenv("HOME");
    if (geteuid() == 0 && home && home[0] == '/') {
        // The walk takes the identity of the first entry on the way that
        // belongs to someone else, whether or not it gets to the end.
        const int fd = posix::OpenDirectoryAs(home, false, scope);
        if (fd >= 0) close(fd);
    }
    Fl::option(Fl::OPTION_VISIBLE_FOCUS);
}

}  // namespace lumaris::platform::fltk
