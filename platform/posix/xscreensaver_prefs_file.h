// The running user's ~/.xscreensaver changed in place: read whole (a regular
// file, or nothing there), edited as text, written to a temporary file beside
// it and renamed over it, so that a reader sees the old file or the new one.
// A file that cannot be read, or is malformed, is left as it was.
#pragma once

#include <string>

#include "platform/posix/xscreensaver_prefs.h"

namespace lumaris::platform::posix {

// The path edited: $HOME/.xscreensaver (HOME, else the password entry's).
std::string XscreensaverPrefsPath();

// Makes the change; says on stdout what it did, or on stderr why not, each
// line starting with `program`; returns the exit status (0, or 1).
int ChangeXscreensaverPrefs(const char* program, HackChange change, const std::string& hackProgram,
                            const std::string& entry);

}  // namespace lumaris::platform::posix
