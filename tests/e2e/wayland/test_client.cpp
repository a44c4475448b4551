// The end-to-end tests' other Wayland client.
//   inhibit: a small visible window holding an idle inhibitor until killed
//            (as a video player does); prints "inhibiting" once it is shown.
//   kwin-key: one key press and release through KWin's fake input.
//   globals:  the registry's interfaces, one a line.
//   kwin-shot OUT.ppm: the whole workspace through KWin's ScreenShot2 on the
//            session bus (KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 in KWin's
//            environment), as a binary PPM.
//   inhibiting-session: a stand-in org.gnome.SessionManager on the session
//            bus whose IsInhibited says idling is inhibited, until killed;
//            prints "inhibiting" once it owns the name.
// Usage: test_client inhibit|kwin-key|globals|kwin-shot OUT.ppm|inhibiting-session
#include <fcntl.h>
#include <sys/mman.h>
#include <systemd/sd-bus.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "protocols/fake-input-client-protocol.h"
#include "protocols/idle-inhibit-unstable-v1-client-protocol.h"
#include "protocols/xdg-shell-client-protocol.h"

namespace {

// What the registry listener found, shared with the mode that runs afterwards. A pointer left null
// means the compositor did not announce that interface, so each mode checks the ones it needs.
struct Globals {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wmBase = nullptr;
    zwp_idle_inhibit_manager_v1* inhibitManager = nullptr;
    org_kde_kwin_fake_input* fakeInput = nullptr;
    bool list = false;
    bool configured = false;
};

// Answers the compositor's pings; a client that stays silent may be treated as hanging.
const xdg_wm_base_listener kWmBase = {
    [](void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); },
};

// Runs once for each announced global while main waits in its first roundtrip. `d` is main's
// Globals, which must outlive the connection's event handling.
const wl_registry_listener kRegistry = {
    [](void* d, wl_registry* r, std::uint32_t name, const char* interface, std::uint32_t version) {
        auto& g = *static_cast<Globals*>(d);
        const std::string id = interface;
        if (g.list) std::printf("%s\n", interface);
        // Version 4 brings wl_surface_damage_buffer, which Inhibit calls.
        if (id == wl_compositor_interface.name)
            g.compositor = static_cast<wl_compositor*>(wl_registry_bind(r, name, &wl_compositor_interface, 4));
        if (id == wl_shm_interface.name) g.shm = static_cast<wl_shm*>(wl_registry_bind(r, name, &wl_shm_interface, 1));
        if (id == xdg_wm_base_interface.name) {
            g.wmBase = static_cast<xdg_wm_base*>(wl_registry_bind(r, name, &xdg_wm_base_interface, 1));
            xdg_wm_base_add_listener(g.wmBase, &kWmBase, nullptr);
        }
        if (id == zwp_idle_inhibit_manager_v1_interface.name)
            g.inhibitManager = static_cast<zwp_idle_inhibit_manager_v1*>(
                wl_registry_bind(r, name, &zwp_idle_inhibit_manager_v1_interface, 1));
        // Binding above the announced version is a protocol error, hence the minimum: an offer of
        // 5 is bound as 4, an offer of 3 as 3, which KwinKey then turns down.
        if (id == org_kde_kwin_fake_input_interface.name)
            g.fakeInput = static_cast<org_kde_kwin_fake_input*>(
                wl_registry_bind(r, name, &org_kde_kwin_fake_input_interface, std::min<std::uint32_t>(version, 4)));
    },
    [](void*, wl_registry*, std::uint32_t) {},
};

// The configure must be acknowledged before a buffer is committed; `configured` releases the wait
// in Inhibit.
const xdg_surface_listener kXdgSurface = {
    [](void* d, xdg_surface* s, std::uint32_t serial) {
        xdg_surface_ack_configure(s, serial);
        static_cast<Globals*>(d)->configured = true;
    },
};

// Size hints and close requests are ignored, so the window stays until the process is killed. The
// two null slots belong to events of later xdg-shell versions, which a wm_base bound at version 1
// does not send.
const xdg_toplevel_listener kToplevel = {
    [](void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {},
    [](void*, xdg_toplevel*) {},
    nullptr,
    nullptr,
};

// A grey buffer of w x h pixels.
wl_buffer* GreyBuffer(wl_shm* shm, int w, int h) {
    const int fd = memfd_create("test-client", MFD_CLOEXEC);
    // Four bytes a pixel: 200 x 150 needs 120000 bytes, in rows of 800.
    const std::size_t bytes = std::size_t(w) * h * 4;
    if (fd < 0 || ftruncate(fd, off_t(bytes)) != 0) return nullptr;
    void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) return nullptr;
    // The same byte in each colour channel gives mid grey; XRGB ignores the fourth byte.
    std::memset(pixels, 0x80, bytes);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, int(bytes));
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, w, h, w * 4, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive on the compositor's side, and libwayland duplicated
    // the descriptor when the request was made, so pool and fd can both go now.
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

// Follows xdg-shell's order: give the surface its role, commit it without a buffer, wait for the
// configure, and only then attach pixels. Attaching earlier is a protocol error.
int Inhibit(wl_display* display, Globals& g) {
    if (!g.compositor || !g.shm || !g.wmBase || !g.inhibitManager) {
        std::fputs("test_client: no window or no idle inhibitor offered\n", stderr);
        return 1;
    }
    wl_surface* surface = wl_compositor_create_surface(g.compositor);
    xdg_surface* xdgSurface = xdg_wm_base_get_xdg_surface(g.wmBase, surface);
    xdg_surface_add_listener(xdgSurface, &kXdgSurface, &g);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdgSurface);
    xdg_toplevel_add_listener(toplevel, &kToplevel, nullptr);
    xdg_toplevel_set_title(toplevel, "idle inhibitor");
    // This empty commit is what asks the compositor for the first configure.
    wl_surface_commit(surface);
    while (!g.configured)
        if (wl_display_dispatch(display) < 0) return 1;
    zwp_idle_inhibit_manager_v1_create_inhibitor(g.inhibitManager, surface);
    wl_surface_attach(surface, GreyBuffer(g.shm, 200, 150), 0, 0);
    wl_surface_damage_buffer(surface, 0, 0, 200, 150);
    wl_surface_commit(surface);
    // By the time this returns the compositor has handled the inhibitor and the commit, so the
    // line printed next does not come too early.
    wl_display_roundtrip(display);
    std::printf("inhibiting\n");
    // Stdout into a pipe is block-buffered; without the flush a waiting test would not see the
    // line while this process lives.
    std::fflush(stdout);
    // Keeps answering pings; it ends only when the connection fails.
    while (wl_display_dispatch(display) >= 0) {
    }
    return 0;
}

// Linux's KEY_A.
constexpr std::uint32_t kKeyA = 30;

int KwinKey(wl_display* display, Globals& g) {
    // keyboard_key exists from version 4 on, and sending it on an older binding is a protocol
    // error.
    if (!g.fakeInput || org_kde_kwin_fake_input_get_version(g.fakeInput) < 4) {
        std::fputs("test_client: no org_kde_kwin_fake_input with keys (version 4)\n", stderr);
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(g.fakeInput, "lumaris tests", "a key press");
    org_kde_kwin_fake_input_keyboard_key(g.fakeInput, kKeyA, WL_KEYBOARD_KEY_STATE_PRESSED);
    // Sends the press out before the pause, so that the key is really held for about 50 ms.
    wl_display_roundtrip(display);
    usleep(50000);
    org_kde_kwin_fake_input_keyboard_key(g.fakeInput, kKeyA, WL_KEYBOARD_KEY_STATE_RELEASED);
    // Without this the process could exit with the release still in its own buffer.
    wl_display_roundtrip(display);
    return 0;
}

// Reads the results dictionary a{sv} for the unsigned values it names.
void ReadResults(sd_bus_message* reply, std::uint32_t& width, std::uint32_t& height, std::uint32_t& stride,
                 std::uint32_t& format) {
    sd_bus_message_enter_container(reply, 'a', "{sv}");
    // Entering returns 0 after the last entry and a negative value on an error; both end the loop.
    while (sd_bus_message_enter_container(reply, 'e', "sv") > 0) {
        const char* key = nullptr;
        sd_bus_message_read(reply, "s", &key);
        const std::string k = key ? key : "";
        std::uint32_t* into = k == "width"    ? &width
                              : k == "height" ? &height
                              : k == "stride" ? &stride
                              : k == "format" ? &format
                                              : nullptr;
        // Only a variant holding a "u" opens here. Other keys, and known ones of another type, are
        // skipped, because an entry has to be read to its end before it can be left. A value not
        // found keeps what the caller put in.
        if (into && sd_bus_message_enter_container(reply, 'v', "u") > 0) {
            sd_bus_message_read(reply, "u", into);
            sd_bus_message_exit_container(reply);
        } else {
            sd_bus_message_skip(reply, "v");
        }
        sd_bus_message_exit_container(reply);
    }
    sd_bus_message_exit_container(reply);
}

// KWin answers with the picture's measures and writes the pixels into the pipe whose write end
// travels with the call.
int KwinShot(const char* out) {
    sd_bus* bus = nullptr;
    int fds[2];
    if (sd_bus_open_user(&bus) < 0 || pipe(fds) != 0) return std::fputs("test_client: no session bus\n", stderr), 1;
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message_new_method_call(bus, &call, "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2",
                                   "CaptureWorkspace");
    // The 2 counts the dictionary's entries, each a key, a type and a value; the pipe's write end
    // follows as the "h".
    sd_bus_message_append(call, "a{sv}h", 2, "native-resolution", "b", 1, "include-cursor", "b", 0, fds[1]);
    // The timeout is in microseconds: five seconds.
    if (sd_bus_call(bus, call, 5000000, &error, &reply) < 0) {
        std::fprintf(stderr, "test_client: ScreenShot2 refused: %s\n", error.message ? error.message : "");
        return 1;
    }
    close(fds[1]);
    std::uint32_t width = 0, height = 0, stride = 0, format = 0;
    ReadResults(reply, width, height, stride, format);
    std::vector<unsigned char> raw(std::size_t(stride) * height);
    std::size_t got = 0;
    // A pipe hands over a large picture in pieces, so reads add up until stride * height bytes are
    // in: 7680 * 1080 = 8294400 for a stride of 7680.
    for (ssize_t n; got < raw.size() && (n = read(fds[0], raw.data() + got, raw.size() - got)) > 0;)
        got += std::size_t(n);
    // The width check catches a reply without measures, where `raw` is empty and the byte count
    // alone would pass.
    if (!width || got < raw.size()) return std::fputs("test_client: the screenshot came short\n", stderr), 1;
    // QImage's 32-bit formats (RGB32, ARGB32, premultiplied): B, G, R, A in memory.
    FILE* f = std::fopen(out, "wb");
    if (!f) return 1;
    std::fprintf(f, "P6\n%u %u\n255\n", width, height);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            // Rows are found by stride, which may be larger than width * 4. With a stride of 7680,
            // pixel x = 2, y = 1 starts at byte 7688.
            const unsigned char* p = &raw[std::size_t(y) * stride + x * 4];
            const unsigned char rgb[3] = {p[2], p[1], p[0]};
            std::fwrite(rgb, 1, 3, f);
        }
    std::fclose(f);
    sd_bus_message_unref(call);
    sd_bus_message_unref(reply);
    sd_bus_flush_close_unref(bus);
    // The picture is already written at this point; another format only changes the exit status.
    return format >= 4 && format <= 6 ? 0 : (std::fprintf(stderr, "test_client: image format %u\n", format), 1);
}

// IsInhibited(u flags) -> b: every kind asked for is inhibited.
int IsInhibited(sd_bus_message* call, void*, sd_bus_error*) {
    // Stays 0 if the argument cannot be read, which answers false.
    std::uint32_t flags = 0;
    sd_bus_message_read(call, "u", &flags);
    return sd_bus_reply_method_return(call, "b", flags != 0);
}

const sd_bus_vtable kSessionManager[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("IsInhibited", "u", "b", IsInhibited, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

// The object is added before the name is requested, so whoever sees the name appear finds
// IsInhibited behind it. With flags 0 the request fails if another process owns the name.
int InhibitingSession() {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0 ||
        sd_bus_add_object_vtable(bus, nullptr, "/org/gnome/SessionManager", "org.gnome.SessionManager", kSessionManager,
                                 nullptr) < 0 ||
        sd_bus_request_name(bus, "org.gnome.SessionManager", 0) < 0)
        return std::fputs("test_client: cannot stand in for the session manager\n", stderr), 1;
    std::printf("inhibiting\n");
    std::fflush(stdout);
    for (;;) {
        // A positive result means something was handled and more may be queued, so it loops at
        // once; only 0 leads to the wait, which has no time limit.
        const int r = sd_bus_process(bus, nullptr);
        if (r < 0) return 1;
        if (r == 0 && sd_bus_wait(bus, UINT64_MAX) < 0) return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    // The two session bus modes return before the Wayland connection, as they need no display. A
    // kwin-shot without exactly one file name falls through to the usage.
    if (mode == "kwin-shot" && argc == 3) return KwinShot(argv[2]);
    if (mode == "inhibiting-session") return InhibitingSession();
    if (mode != "inhibit" && mode != "kwin-key" && mode != "globals") {
        std::fputs("usage: test_client inhibit|kwin-key|globals|kwin-shot OUT.ppm|inhibiting-session\n", stderr);
        return 2;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fputs("test_client: no Wayland display\n", stderr);
        return 1;
    }
    Globals g;
    g.list = mode == "globals";
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, &g);
    // The announcements arrive during this roundtrip, so after it Globals is filled and, in
    // globals mode, the list is already printed.
    wl_display_roundtrip(display);
    if (mode == "globals") return 0;
    return mode == "inhibit" ? Inhibit(display, g) : KwinKey(display, g);
}
