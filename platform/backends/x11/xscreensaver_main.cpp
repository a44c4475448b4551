// lumaris-xscreensaver: the saver's scene as an xscreensaver hack. It draws
// into the window the daemon names ($XSCREENSAVER_WINDOW), else --window-id,
// else the root window (--root), else a window of its own; the stored settings
// hold unless a flag overrides one for this run; nothing is ever written.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/saver_entry.h"
#include "platform/backends/x11/x11_backend.h"
#include "platform/posix/file_registry_storage.h"
#include "platform/posix/stop_request.h"
#include "platform/posix/xscreensaver_prefs_file.h"
#include "platform/xlib/x_errors.h"
#include "store/setting_options.h"

using namespace lumaris;

namespace {

std::string Usage() {
    return "usage: lumaris-xscreensaver [--root | --window-id ID | --window] [options]\n"
           "       lumaris-xscreensaver --add-to-xscreensaver [--select] | --remove-from-xscreensaver\n"
           "The Lumaris sea scene as an xscreensaver hack. It draws into the window named by\n"
           "$XSCREENSAVER_WINDOW, else by --window-id, else the root window (--root), else a\n"
           "window of its own (Escape, q or closing it ends it).\n"
           "--add-to-xscreensaver puts it into the daemon's list in ~/.xscreensaver, keeping\n"
           "every other line; --select makes it the one shown; --remove-from-xscreensaver\n"
           "takes it out again. The stored settings\n(" +
           std::string(store::kSettingsFilePath) +
           ", edited with \"lumaris /c\")\nhold; each option overrides one of them for this run only.\n" +
           store::SettingsUsage(false) + store::HelpUsageLine();
}

struct Options {
    std::optional<Window> windowId;
    bool root = false, ownWindow = false, help = false;
    bool add = false, select = false, remove = false;
    std::vector<store::SettingOverride> sets;
};

std::optional<Options> Parse(const std::vector<std::string>& args, std::string& error) {
    Options o;
    const auto own = [&o](const std::vector<std::string>& a, std::size_t& i, std::string& why) {
        const std::string& arg = a[i];
        if (arg == "--root" || arg == "-root") {
            o.root = true;
        } else if (arg == "--window" || arg == "-window") {
            o.ownWindow = true;
        } else if (arg == "--add-to-xscreensaver") {
            o.add = true;
        } else if (arg == "--select") {
            o.select = true;
        } else if (arg == "--remove-from-xscreensaver") {
            o.remove = true;
        } else if (arg == "--window-id" || arg == "-window-id") {
            // A window id may be hex (0x...), as xscreensaver writes it.
            long long id = 0;
            if (!store::ParseNumber(store::TakeValue(a, i), 1, 0xFFFFFFFFLL, id, 0)) {
                why = "--window-id needs a window id";
                return store::OptionResult::Bad;
            }
            o.windowId = Window(id);
        } else {
            return store::OptionResult::NotASetting;
        }
        return store::OptionResult::Taken;
    };
    if (!store::ParseFrontEndOptions(args, false, own, o.help, o.sets, error)) return std::nullopt;
    if (o.select && !o.add) error = "--select goes with --add-to-xscreensaver";
    if (o.add && o.remove) error = "--add-to-xscreensaver and --remove-from-xscreensaver exclude each other";
    if ((o.add || o.remove) && (o.root || o.ownWindow || o.windowId || !o.sets.empty()))
        error = "--add-to-xscreensaver and --remove-from-xscreensaver take no other options";
    if (!error.empty()) return std::nullopt;
    return o;
}

Window OwnWindow(Display* display) {
    const int screen = DefaultScreen(display);
    Window w = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 800, 600, 0, BlackPixel(display, screen),
                                   BlackPixel(display, screen));
    XStoreName(display, w, "Lumaris");
    XClassHint hint{const_cast<char*>("lumaris-xscreensaver"), const_cast<char*>("Lumaris")};
    XSetClassHint(display, w, &hint);
    // A window of its own ends as windows do: Escape, q, or the window
    // manager's close (WM_DELETE_WINDOW), which the backend answers.
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, w, &deleteWindow, 1);
    XSelectInput(display, w, KeyPressMask);
    XMapWindow(display, w);
    return w;
}

// The list entry for this program: by its name where the daemon looks for
// hacks, else by its own path (a build tree).
std::optional<std::string> ListEntry(std::string& why) {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) {
        why = "cannot find where this program lies";
        return std::nullopt;
    }
    std::string self(path, static_cast<std::size_t>(n));
    if (self == "/usr/libexec/xscreensaver/lumaris-xscreensaver") self = "lumaris-xscreensaver";
    // The daemon runs the line through the shell: a plain path only.
    if (self.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._+-") !=
        std::string::npos) {
        why = "its path \"" + self + "\" holds characters the daemon's shell would take apart";
        return std::nullopt;
    }
    return "\"Lumaris\"  " + self + " --root";
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = Parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (auto answer = store::CommandLineAnswer("lumaris-xscreensaver", options.has_value(), options && options->help,
                                               error, Usage()))
        return *answer;
    if (options->add || options->remove) {
        std::string why;
        const auto entry = ListEntry(why);
        if (!entry) {
            std::fprintf(stderr, "lumaris-xscreensaver: %s\n", why.c_str());
            return 1;
        }
        using platform::posix::HackChange;
        const HackChange change = options->remove   ? HackChange::Remove
                                  : options->select ? HackChange::AddAndSelect
                                                    : HackChange::Add;
        return platform::posix::ChangeXscreensaverPrefs("lumaris-xscreensaver", change, "lumaris-xscreensaver", *entry);
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        const char* name = std::getenv("DISPLAY");
        std::fprintf(stderr, "lumaris-xscreensaver: cannot open the X display \"%s\"\n", name ? name : "");
        return 1;
    }
    Window window = 0;
    long long id = 0;
    if (const char* named = std::getenv("XSCREENSAVER_WINDOW");
        named && store::ParseNumber(named, 1, 0xFFFFFFFFLL, id, 0))
        window = Window(id);
    else if (options->windowId)
        window = *options->windowId;
    else if (options->root)
        window = DefaultRootWindow(display);
    else
        window = OwnWindow(display);

    if (!platform::xlib::WindowExists(display, window)) {
        std::fprintf(stderr, "lumaris-xscreensaver: there is no window 0x%lx\n", static_cast<unsigned long>(window));
        XCloseDisplay(display);
        return 1;
    }
    // The window's end (the daemon destroying it) ends the program with 0;
    // the server's, at once with 1.
    platform::xlib::InstallXErrorHandlers(
        display, "lumaris-xscreensaver",
        [] {
            std::fprintf(stderr, "lumaris-xscreensaver: its window is gone; ending\n");
            platform::posix::RequestStop();
        },
        1);
    platform::xlib::WatchWindow(window);
    platform::posix::StopOnTerminationSignals();
    platform::x11::X11Backend backend(display, window);
    std::string why;
    if (!backend.CanShow(why)) {
        std::fprintf(stderr, "lumaris-xscreensaver: %s\n", why.c_str());
        XCloseDisplay(display);
        return 1;
    }
    int status = 0;
    {
        // Each size change starts the scene again at the new size.
        app::SaverEntry entry("lumaris-xscreensaver", backend.AsTarget(), platform::posix::FileRegistryStorage());
        status = entry.Run(options->sets, [&backend] { return backend.Resized() && !backend.Finished(); });
    }
    XCloseDisplay(display);
    return status;
}
