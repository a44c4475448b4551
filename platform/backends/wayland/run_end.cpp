#include "platform/backends/wayland/run_end.h"

#include <cstdio>

#include "platform/model/application.h"

namespace lumaris::platform::wayland {

void RunEnd::StartAgain() {
    resized_ = true;
    EndLoop();
}

void RunEnd::End(OutputExit exit) {
    if (finished_) return;
    finished_ = true;
    exit_ = exit;
    EndLoop();
}

void RunEnd::Lost() {
    if (finished_) return;
    std::fprintf(stderr, "lumaris-wayland: the Wayland compositor went away\n");
    End(kFailed);
}

// Before Open returns no loop runs, nor is one installed: what the events
// say (a second size, the end) is read from here once it returns.
void RunEnd::EndLoop() {
    if (opened_) Application.Terminate();
}

}  // namespace lumaris::platform::wayland
