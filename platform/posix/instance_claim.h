// One process per name and display: a lock file in a directory nobody but
// the user can write, held until the process ends.
#pragma once

#include <string>

namespace lumaris::platform::posix {

// The X display name in one spelling: ":N", ":N.0", "unix:N" and "unix:N.0"
// are one display (":N.0"); a host name stays part of it ("host:N.0").
// Anything that is no X display name comes back as it is.
std::string CanonicalXDisplay(const std::string& display);

// Opens the directory this user's claims live in: $XDG_RUNTIME_DIR when it is
// the user's own, else ${TMPDIR:-/tmp}/lumaris-UID, made 0700; either is
// checked to be a directory (not a link) of the user's that nobody else may
// write. -1 when there is none.
int OpenPrivateClaimDirectory();

// Claims `name` on `display` (any display's own spelling: an X display name
// made canonical, a Wayland socket) for this process's life. False only when
// another process of this user holds the claim; where no private directory
// can be had the claim is given (and other means decide).
bool ClaimInstance(const std::string& name, const std::string& display);

}  // namespace lumaris::platform::posix
