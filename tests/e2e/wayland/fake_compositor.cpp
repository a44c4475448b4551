// A Wayland display offering nothing beyond the core protocol: an idle
// watch finds no idle protocol there and turns to the session bus, and a
// saver finds no output to cover.
// Usage: fake_compositor SOCKET-NAME (in XDG_RUNTIME_DIR); SIGTERM ends it.
#include <wayland-server.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) return std::fputs("usage: fake_compositor SOCKET-NAME\n", stderr), 2;
    wl_display* display = wl_display_create();
    if (!display || wl_display_add_socket(display, argv[1]) != 0)
        return std::fputs("fake_compositor: cannot make the display's socket\n", stderr), 1;
    wl_display_run(display);
    wl_display_destroy(display);
    return 0;
}
