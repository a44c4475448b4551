// A user's configuration file read whole and replaced whole: a temporary
// file beside it, synced, then renamed over it, so that a crash leaves the
// old text or the new one, never a torn file. A symbolic link is followed
// (the link stays, its target is replaced); the file keeps its mode.
#pragma once

#include <optional>
#include <string>

namespace lumaris::platform::wayland {

// The text, or nothing when there is no such file; false with the reason
// when it is there but cannot be read.
bool ReadTextFile(const std::string& path, std::optional<std::string>& text, std::string& why);
// Writes `text` as the file at `path`, making its missing folders.
bool ReplaceTextFile(const std::string& path, const std::string& text, std::string& why);
// Removes the file (a link's target, the link too); a missing one is no error.
bool RemoveTextFile(const std::string& path, std::string& why);

}  // namespace lumaris::platform::wayland
