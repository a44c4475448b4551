#pragma once

#include <string>
#include <vector>

namespace lumaris::app {

constexpr const char* kApplicationTitle = "Lumaris";
constexpr const char* kSaverWindowClass = "TLumarisWindow";

// The module's start-up: decides the mode, creates the one form and runs the
// message loop. Returns 0 on every path.
int RunLumaris(const std::vector<std::string>& args);

}  // namespace lumaris::app
