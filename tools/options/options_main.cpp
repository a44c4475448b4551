// lumaris-options: what the settings table makes, on stdout.
//   man [--stop-rules]  the settings' options as a front end's man page lists
//                       them (--stop-rules: a program that owns its input)
//   xml                 the xscreensaver options file
//   readme              the README's table of the stored values
//   first-run           the value lines a first run writes
#include <cstdio>
#include <cstring>

#include "store/setting_documents.h"
#include "store/setting_options.h"

int main(int argc, char** argv) {
    const char* what = argc >= 2 ? argv[1] : "";
    const bool stopRules = argc == 3 && std::strcmp(argv[2], "--stop-rules") == 0;
    std::string text;
    if (std::strcmp(what, "man") == 0 && (argc == 2 || stopRules))
        text = lumaris::store::SettingsManOptions(stopRules);
    else if (std::strcmp(what, "xml") == 0 && argc == 2)
        text = lumaris::store::XScreenSaverOptionsFile();
    else if (std::strcmp(what, "readme") == 0 && argc == 2)
        text = lumaris::store::ReadmeSettingsTable();
    else if (std::strcmp(what, "first-run") == 0 && argc == 2)
        text = lumaris::store::FirstRunValues();
    else {
        std::fputs("usage: lumaris-options man [--stop-rules] | xml | readme | first-run\n", stderr);
        return 2;
    }
    std::fputs(text.c_str(), stdout);
    return 0;
}
