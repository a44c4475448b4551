// lumaris-options: the settings' command-line options as a front end's man
// page lists them, from the settings table, for the build to put into the
// man pages. "lumaris-options man" lists those of a program without its own
// input; "lumaris-options man --stop-rules", those of one that owns it.
#include <cstdio>
#include <cstring>

#include "store/setting_options.h"

int main(int argc, char** argv) {
    const bool stopRules = argc == 3 && std::strcmp(argv[2], "--stop-rules") == 0;
    if (argc < 2 || argc > 3 || std::strcmp(argv[1], "man") != 0 || (argc == 3 && !stopRules)) {
        std::fputs("usage: lumaris-options man [--stop-rules]\n", stderr);
        return 2;
    }
    std::fputs(lumaris::store::SettingsManOptions(stopRules).c_str(), stdout);
    return 0;
}
