// The Linux desktop program: the module on the FLTK backend.
#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/backends/fltk/fltk_backend.h"

int main(int argc, char** argv) {
    lumaris::platform::FltkBackend backend;
    const int rc = lumaris::app::RunLumaris(std::vector<std::string>(argv + 1, argv + argc), backend.AsTarget());
    // Without a display start-up has said so on stderr; scripts tell it by 1.
    return backend.DisplayFailed() ? 1 : rc;
}
