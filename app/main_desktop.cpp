// The Linux desktop program: the module on the FLTK backend.
#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/backends/fltk/fltk_backend.h"

int main(int argc, char** argv) {
    lumaris::platform::FltkBackend backend;
    lumaris::platform::SetBackend(&backend);
    std::vector<std::string> args(argv + 1, argv + argc);
    int rc = lumaris::app::RunLumaris(args);
    lumaris::platform::SetBackend(nullptr);
    return rc;
}
