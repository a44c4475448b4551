// Documents made from the settings table: the xscreensaver options file (the
// hack's settings pane), the README's table of the stored values and the
// values a first run writes, which the end-to-end tests expect. The
// repository holds them as made here; a test compares them.
#pragma once

#include <string>

namespace lumaris::store {

// lumaris-xscreensaver.xml: the pane's layout for the values it lays out
// specially; any other value the daemon may set gets a plain control of its kind.
std::string XScreenSaverOptionsFile();
// The Markdown table of the stored values, their meaning and default.
std::string ReadmeSettingsTable();
// The value lines a first run writes: every default in table order, as the
// settings file holds it ("speed"=dword:000001f4), one a line.
std::string FirstRunValues();

}  // namespace lumaris::store
