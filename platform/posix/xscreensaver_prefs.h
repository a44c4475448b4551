// The xscreensaver daemon's per-user preferences (~/.xscreensaver) as text:
// putting one hack into its "programs" list or taking it out, and making it
// the one shown, with every other line kept byte for byte. Lines are X
// resources ("name: value"), a trailing backslash continues one, and the
// list's entries are separated by a literal "\n" in the value.
#pragma once

#include <string>

namespace lumaris::platform::posix {

enum class HackChange { Add, AddAndSelect, Remove };

struct HackEdit {
    bool ok = false;       // false: malformed, `error` says why; nothing to write
    bool changed = false;  // `text` differs from what was read
    std::string text;
    std::string error;
    std::string done;  // what was done, for the user
};

// Edits `prefs` (the file's text; "" and `exists` false for no file).
// A hack is ours when its command's program is named `program`; `entry` is
// the list entry added for it ("\"Lumaris\"  lumaris-xscreensaver --root").
// Where the file holds no list, the daemon uses its built-in one:
// `defaults`, the app-defaults file's text, gives that list to start from.
HackEdit EditHackList(const std::string& prefs, bool exists, const std::string& defaults, HackChange change,
                      const std::string& program, const std::string& entry);

}  // namespace lumaris::platform::posix
