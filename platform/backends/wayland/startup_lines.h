// The watch's line in a desktop's startup file (sway's configuration,
// labwc's autostart script): marked by a comment line of its own, so that
// it is put in once, changed in place and taken out again, and every other
// line of the user's stays as it was.
#pragma once

#include <optional>
#include <string>

namespace lumaris::platform::wayland {

// The file's text (nothing: there is no file) with `line` as the watch's
// line, near the top (after a "#!" line), where a script's own "exec" or
// "exit" cannot keep it from running. A new file is marked as made by this
// program and begins with `header` (a line taking in the system's own file,
// or nothing).
std::string WithStartLine(const std::optional<std::string>& text, const std::string& header, const std::string& line);
// The text without the watch's line; nothing when the file is one that
// WithStartLine made and holds nothing else, so that it goes.
std::optional<std::string> WithoutStartLine(const std::string& text);
// Whether the text holds the watch's line.
bool HasStartLine(const std::string& text);

}  // namespace lumaris::platform::wayland
