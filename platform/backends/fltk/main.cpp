// The Linux desktop program: the module on the FLTK backend.
#include <cstdio>
#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/backends/fltk/fltk_backend.h"
#include "store/setting_options.h"

namespace {

const std::string kUsage =
    "usage: lumaris [/c | /s | -h | --help]\n"
    "A painted sea scene that follows the time of day, as a screen saver.\n"
    "  (none), /c, -c   the settings dialog (also /c:1234, -config)\n"
    "  /s, -s           the full-screen saver; a key, a click or a mouse jump ends it\n"
    "  anything else    nothing opens (/p 1234, /a; -h, --help: this text first)\n"
    "The same scene runs inside the xscreensaver daemon as\n"
    "/usr/libexec/xscreensaver/lumaris-xscreensaver, and on every output of a\n"
    "Wayland desktop as lumaris-wayland (each has --help and a man page).\n"
    "Settings: " +
    std::string(lumaris::store::kSettingsFilePath) + "\n";

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Like every argument but /c and /s it opens nothing; it prints the usage first.
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) std::fputs(kUsage.c_str(), stdout);
    lumaris::platform::fltk::FltkBackend backend;
    const int rc = lumaris::app::RunLumaris(args, backend.AsTarget());
    // Without a display start-up has said so on stderr; scripts tell it by 1.
    return backend.DisplayFailed() ? 1 : rc;
}
