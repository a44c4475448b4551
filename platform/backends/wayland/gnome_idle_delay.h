// The idle time the watch takes when --idle names none: on GNOME a minute
// before GNOME's own blank (its org.gnome.desktop.session idle-delay, read
// with gsettings), so that the scene shows before GNOME blanks and GNOME's
// blank and lock still come when GNOME's settings say; elsewhere 300 s.
#pragma once

#include <optional>

namespace lumaris::platform::wayland {

// GNOME's idle-delay in seconds (0: it never blanks), or nothing when it
// cannot be read.
std::optional<unsigned> GnomeIdleDelay();
// The watch's seconds below a blank after `delay` seconds (0: never).
unsigned SecondsBeforeBlank(unsigned delay);
// What --idle alone stands for on this desktop.
unsigned DefaultIdleSeconds();

}  // namespace lumaris::platform::wayland
