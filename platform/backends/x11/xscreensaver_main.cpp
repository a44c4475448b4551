// lumaris-xscreensaver: the saver's scene as an xscreensaver hack. It draws
// into the window the daemon names ($XSCREENSAVER_WINDOW), else --window-id,
// else the root window (--root), else a window of its own; the stored settings
// hold unless a flag overrides one for this run; nothing is ever written.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/startup.h"
#include "platform/application.h"
#include "platform/backends/x11/x11_backend.h"
#include "platform/backends/x11/x_errors.h"
#include "platform/posix/registry_storage.h"
#include "saver/lumaris_window.h"
#include "store/settings_store.h"

using namespace lumaris;

namespace {

constexpr const char* kUsage =
    "usage: lumaris-xscreensaver [--root | --window-id ID | --window] [options]\n"
    "The Lumaris sea scene as an xscreensaver hack. It draws into the window named by\n"
    "$XSCREENSAVER_WINDOW, else by --window-id, else the root window (--root), else a\n"
    "window of its own. The stored settings (~/.config/lumaris/registry.reg, edited with\n"
    "\"lumaris /c\") hold; each option overrides one of them for this run only.\n"
    "  --speed MS          milliseconds between frames (100 = 10 a second .. 1000 = 1)\n"
    "  --airplane N        how often an airplane crosses, 0 (never) .. 1000 (most often)\n"
    "  --seagull           seagulls fly by day (--no-seagull: they do not)\n"
    "  --moonphase         the moon shows its phase (--no-moonphase)\n"
    "  --dontmovestar      the stars keep their places at night (--no-dontmovestar)\n"
    "  --fixed-time        show a fixed time of day (--local-time: the clock)\n"
    "  --hour H            the fixed time's hour, 0 .. 23\n"
    "  --minute M          the fixed time's minute, 0 .. 59 (rounded down to five)\n"
    "  --help              this text\n";

struct Options {
    std::optional<Window> windowId;
    bool root = false, ownWindow = false, help = false;
    std::vector<std::pair<store::ValueIndex, std::int32_t>> sets;
};

// Numbers are decimal (--hour 08 is eight); a window id may be hex (0x...), as
// xscreensaver writes it.
bool ParseNumber(const char* text, long long lo, long long hi, long long& value, int base = 10) {
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, base);
    if (errno || *end || v < lo || v > hi) return false;
    value = v;
    return true;
}

std::optional<Options> Parse(int argc, char** argv, std::string& error) {
    Options o;
    struct Flag {
        const char* on;
        const char* off;
        store::ValueIndex value;
    };
    const Flag flags[] = {{"--seagull", "--no-seagull", store::kSeagull},
                          {"--moonphase", "--no-moonphase", store::kMoonPhase},
                          {"--dontmovestar", "--no-dontmovestar", store::kDontMoveStar},
                          {"--fixed-time", "--local-time", store::kTime}};
    struct Number {
        const char* name;
        long long lo, hi;
        store::ValueIndex value;
        int divisor;
    };
    const Number numbers[] = {{"--speed", 1, 100000, store::kSpeed, 1},
                              {"--airplane", 0, 1000, store::kAirplane, 1},
                              {"--hour", 0, 23, store::kHour, 1},
                              {"--minute", 0, 59, store::kMinute, 5}};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            return o;
        }
        if (arg == "--root" || arg == "-root") {
            o.root = true;
            continue;
        }
        if (arg == "--window" || arg == "-window") {
            o.ownWindow = true;
            continue;
        }
        bool known = false;
        for (const Flag& f : flags) {
            if (arg == f.on || arg == f.off) {
                o.sets.emplace_back(f.value, arg == f.on ? 1 : 0);
                known = true;
            }
        }
        if (known) continue;
        long long v = 0;
        if (arg == "--window-id" || arg == "-window-id") {
            if (!ParseNumber(i + 1 < argc ? argv[++i] : nullptr, 1, 0xFFFFFFFFLL, v, 0))
                return error = "--window-id needs a window id", std::nullopt;
            o.windowId = Window(v);
            continue;
        }
        for (const Number& n : numbers) {
            if (arg != n.name) continue;
            if (!ParseNumber(i + 1 < argc ? argv[++i] : nullptr, n.lo, n.hi, v))
                return error = arg + " needs a number from " + std::to_string(n.lo) + " to " + std::to_string(n.hi),
                       std::nullopt;
            o.sets.emplace_back(n.value, std::int32_t(v / n.divisor));
            known = true;
        }
        if (!known) return error = "unknown option " + arg, std::nullopt;
    }
    return o;
}

// The stored settings, read without locking or creating anything; this run's
// overrides go into the copy in memory.
std::string StoredSettings() {
    std::string text;
    if (platform::FileRegistryStorage().ReadOnly(text) != ERROR_SUCCESS) {
        std::fprintf(stderr, "lumaris-xscreensaver: the settings file cannot be read; using the defaults\n");
        text.clear();
    }
    return text;
}

Window OwnWindow(Display* display) {
    const int screen = DefaultScreen(display);
    Window w = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 800, 600, 0, BlackPixel(display, screen),
                                   BlackPixel(display, screen));
    XStoreName(display, w, "Lumaris");
    XClassHint hint{const_cast<char*>("lumaris-xscreensaver"), const_cast<char*>("Lumaris")};
    XSetClassHint(display, w, &hint);
    XMapWindow(display, w);
    return w;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = Parse(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "lumaris-xscreensaver: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (options->help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        const char* name = std::getenv("DISPLAY");
        std::fprintf(stderr, "lumaris-xscreensaver: cannot open the X display \"%s\"\n", name ? name : "");
        return 1;
    }
    Window window = 0;
    long long id = 0;
    if (const char* named = std::getenv("XSCREENSAVER_WINDOW"); named && ParseNumber(named, 1, 0xFFFFFFFFLL, id, 0))
        window = Window(id);
    else if (options->windowId)
        window = *options->windowId;
    else if (options->root)
        window = DefaultRootWindow(display);
    else
        window = OwnWindow(display);

    // The window's end (the daemon destroying it) ends the program with 0;
    // the server's, at once with 1.
    platform::x11::InstallXErrorHandlers(
        display, "lumaris-xscreensaver",
        [] {
            std::fprintf(stderr, "lumaris-xscreensaver: its window is gone; ending\n");
            platform::x11::X11Backend::RequestStop();
        },
        1);
    platform::x11::WatchWindow(window);
    std::signal(SIGTERM, [](int) { platform::x11::X11Backend::RequestStop(); });
    std::signal(SIGINT, [](int) { platform::x11::X11Backend::RequestStop(); });
    platform::x11::X11Backend backend(display, window, StoredSettings());
    std::string why;
    if (!backend.CanShow(why)) {
        std::fprintf(stderr, "lumaris-xscreensaver: %s\n", why.c_str());
        XCloseDisplay(display);
        return 1;
    }
    {
        const platform::TargetScope installed(backend.AsTarget());
        if (!options->sets.empty()) {
            if (HKEY key = store::OpenSettingsKey()) {
                for (const auto& [value, data] : options->sets) store::WriteSetting(key, value, data);
                RegCloseKey(key);
            }
        }
        // Each size change starts the scene again at the new size.
        do {
            Application.Initialize();
            Application.Title = app::kApplicationTitle;
            try {
                Application.CreateForm(LumarisWindow);
                Application.Run();
            } catch (const std::exception& e) {
                std::fprintf(stderr, "lumaris-xscreensaver: %s\n", e.what());
                Application.FreeForms();
                break;
            }
            Application.FreeForms();
        } while (backend.Resized() && !backend.Finished());
    }
    XCloseDisplay(display);
    return 0;
}
