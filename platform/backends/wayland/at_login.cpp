#include "platform/backends/wayland/at_login.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/backends/wayland/startup_lines.h"
#include "platform/backends/wayland/text_file.h"

namespace lumaris::platform::wayland {
namespace {

constexpr const char* kEntryName = "lumaris-wayland.desktop";

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool Exists(const std::string& path) {
    struct stat st = {};
    return stat(path.c_str(), &st) == 0;
}

// Whether XDG_CURRENT_DESKTOP (names split by ':') holds `name`.
bool CurrentDesktopIs(const std::string& name) {
    const std::string list = ":" + Env("XDG_CURRENT_DESKTOP") + ":";
    return list.find(":" + name + ":") != std::string::npos;
}

// Words that a shell, sway's exec and a desktop entry's Exec all take as
// they are, unquoted.
bool PlainWord(const std::string& word) {
    if (word.empty()) return false;
    for (char c : word)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || std::string("/._+=:,@-").find(c) != std::string::npos))
            return false;
    return true;
}

std::string Joined(const std::vector<std::string>& words) {
    std::string line;
    for (const auto& w : words) line += (line.empty() ? "" : " ") + w;
    return line;
}

struct Place {
    std::string desktop;     // for the messages
    std::string path;        // the file
    std::string header;      // what a new file begins with
    std::string line;        // the watch's line in it
    bool wholeFile = false;  // the file is the entry itself
    std::string shown;       // the line the messages show
};

// sway reads the first of these that exists, else the system's file.
Place SwayPlace(const std::string& home, const std::string& config, const std::string& command) {
    Place p{"sway", config + "/sway/config", "", "exec " + command, false, ""};
    for (const auto& candidate :
         {home + "/.sway/config", config + "/sway/config", home + "/.i3/config", config + "/i3/config"})
        if (Exists(candidate)) {
            p.path = candidate;
            return p;
        }
    for (const char* system : {"/etc/sway/config", "/etc/i3/config"})
        if (Exists(system)) {
            p.header = std::string("include ") + system;
            break;
        }
    return p;
}

// labwc runs the first autostart it finds: the user's, else the system's.
Place LabwcPlace(const std::string& config, const std::string& command) {
    Place p{"labwc", config + "/labwc/autostart", "", command + " >/dev/null 2>&1 &", false, ""};
    if (Exists(p.path)) return p;
    std::string dirs = Env("XDG_CONFIG_DIRS");
    if (dirs.empty()) dirs = "/etc/xdg";
    for (std::size_t start = 0; start <= dirs.size();) {
        auto end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string system = dirs.substr(start, end - start) + "/labwc/autostart";
        if (system[0] == '/' && Exists(system) && PlainWord(system)) {
            p.header = ". " + system;
            break;
        }
        start = end + 1;
    }
    return p;
}

Place AutostartPlace(const std::string& config, const std::string& command) {
    std::string desktop = Env("XDG_CURRENT_DESKTOP");
    Place p{desktop.empty() ? "this desktop" : desktop, config + "/autostart/" + kEntryName, "", "", true, ""};
    p.line =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Lumaris screen saver\n"
        "Comment=The Lumaris sea scene when the session is idle (lumaris-wayland --at-login off takes it away)\n"
        "Exec=" +
        command +
        "\n"
        "Icon=preferences-desktop-screensaver\n"
        "Terminal=false\n"
        "NoDisplay=true\n"
        "X-Lumaris-At-Login=true\n";
    p.shown = "Exec=" + command;
    return p;
}

int Failed(const std::string& why) {
    std::fprintf(stderr, "lumaris-wayland: %s\n", why.c_str());
    return 1;
}

// Says what the desktop does at login now, changed or as it was.
int Said(bool on, const Place& p) {
    if (on)
        std::printf("lumaris-wayland: %s starts the idle watch at login (from the next one): \"%s\" in %s\n",
                    p.desktop.c_str(), p.wholeFile ? p.shown.c_str() : p.line.c_str(), p.path.c_str());
    else
        std::printf("lumaris-wayland: %s does not start the idle watch at login: nothing of it in %s\n",
                    p.desktop.c_str(), p.path.c_str());
    return 0;
}

int Change(bool on, const Place& p) {
    std::string why;
    std::optional<std::string> text;
    if (!ReadTextFile(p.path, text, why)) return Failed(why);
    if (p.wholeFile) {
        if (on ? text != p.line && !ReplaceTextFile(p.path, p.line, why) : text && !RemoveTextFile(p.path, why))
            return Failed(why);
        return Said(on, p);
    }
    if (on) {
        const std::string changed = WithStartLine(text, p.header, p.line);
        if (changed != text && !ReplaceTextFile(p.path, changed, why)) return Failed(why);
        return Said(on, p);
    }
    if (text && HasStartLine(*text)) {
        const auto changed = WithoutStartLine(*text);
        if (changed ? !ReplaceTextFile(p.path, *changed, why) : !RemoveTextFile(p.path, why)) return Failed(why);
    }
    return Said(on, p);
}

}  // namespace

int RunAtLogin(bool on, const std::vector<std::string>& command) {
    for (const auto& word : command)
        if (!PlainWord(word))
            return Failed("\"" + word + "\" cannot stand unquoted in a desktop's startup line: " +
                          "run lumaris-wayland from a path of letters, digits and /._+=:,@- alone");
    const std::string home = Env("HOME");
    if (home.empty() || home[0] != '/') return Failed("HOME names no folder: no startup file to change");
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty() || config[0] != '/') config = home + "/.config";
    const std::string line = Joined(command);
    if (!Env("SWAYSOCK").empty() || CurrentDesktopIs("sway")) return Change(on, SwayPlace(home, config, line));
    if (!Env("LABWC_PID").empty() || CurrentDesktopIs("labwc")) return Change(on, LabwcPlace(config, line));
    return Change(on, AutostartPlace(config, line));
}

}  // namespace lumaris::platform::wayland
