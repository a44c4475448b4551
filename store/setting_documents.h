// Documents made from the settings table: the xscreensaver options file (the
// hack's settings pane) and the README's table of the stored values. The
// repository holds both as made here; a test compares them.
#pragma once

#include <string>

namespace lumaris::store {

// lumaris-xscreensaver.xml: the pane's layout for the values it lays out
// specially; any other value the daemon may set gets a plain control of its kind.
std::string XScreenSaverOptionsFile();
// The Markdown table of the stored values, their meaning and default.
std::string ReadmeSettingsTable();

}  // namespace lumaris::store
