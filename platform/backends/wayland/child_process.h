// Programs this one runs and answers for: each ends with it, even when it is
// killed outright (the kernel sends the child SIGTERM when its parent dies).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace lumaris::platform::wayland {

// This program's own file, to run copies of it under its own name.
std::string OwnProgram();
// Starts `program` with `args` (args[0] is its name) and no signal blocked;
// the pid, or -1 when no process could be made. `why` names the child in
// the message printed when it cannot be run.
pid_t StartChild(const std::string& program, std::vector<std::string> args, const char* why);

}  // namespace lumaris::platform::wayland
