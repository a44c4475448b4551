#pragma once

#include <string>
#include <vector>

#include "platform/seams/backend.h"

namespace lumaris::app {

constexpr const char* kApplicationTitle = "Lumaris";
constexpr const char* kSaverWindowClass = "TLumarisWindow";
constexpr const char* kSaverMutexName = "Local\\LumarisSaver";

// The module's start-up on the given target: decides the mode, creates the
// one form and runs the message loop. Returns 0 on every path.
int RunLumaris(const std::vector<std::string>& args, const platform::Target& target);
// The saver window alone, without the single-instance test: a further copy of
// a running saver, on a monitor of its own, started by the first copy.
int RunSaverCopy(const platform::Target& target);

}  // namespace lumaris::app
