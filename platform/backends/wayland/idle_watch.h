// lumaris-wayland --idle SECONDS: stays in the session, starts the saver on
// every output after SECONDS without input and ends it at the next activity
// the idle source reports (input that a locker took included), then waits
// again. SIGTERM and SIGINT end the watch and a running saver with 0.
#pragma once

#include <string>
#include <vector>

namespace lumaris::platform::wayland {

// `saverArgs`: the saver's command line (args[0] the program's name), run
// as a child each time. 0 after a signal or when another watch holds this
// display; 1 when no idle source is offered or the compositor went away.
int RunIdleWatch(unsigned seconds, std::vector<std::string> saverArgs);

}  // namespace lumaris::platform::wayland
