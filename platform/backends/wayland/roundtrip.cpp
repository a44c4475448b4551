/*
 * Waits for the compositor's answer to a sync request while also watching a signal descriptor. The
 * callback in kDone sets a flag on RoundtripOrSignal's stack, and Wait prepares, flushes, polls,
 * reads and dispatches until it is set. Each successful wl_display_prepare_read must be matched by
 * one read or cancel, on the error paths too.
 */
#include "platform/backends/wayland/roundtrip.h"

#include <poll.h>

#include <cerrno>
#include <cstdint>

namespace lumaris::platform::wayland {

namespace {

const wl_callback_listener kDone = {
    [](void* d, wl_callback* callback, std::uint32_t) {
        *static_cast<bool*>(d) = true;
        wl_callback_destroy(callback);
    },
};

RoundtripResult Wait(wl_display* display, int signalFd, const bool& done) {
    while (!done) {
        while (wl_display_prepare_read(display) != 0)
            if (wl_display_dispatch_pending(display) < 0) return RoundtripResult::Lost;
        // Dispatching the pending events above may have brought the answer already; polling then
        // could wait forever.
        if (done) {
            wl_display_cancel_read(display);
            break;
        }
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            return RoundtripResult::Lost;
        }
        pollfd fds[2] = {{wl_display_get_fd(display), POLLIN, 0}, {signalFd, POLLIN, 0}};
        const int n = poll(fds, signalFd >= 0 ? 2 : 1, -1);
        // A signal wins over display data. Without a descriptor poll sees one entry, and this
        // revents stays 0.
        if (n > 0 && (fds[1].revents & POLLIN)) {
            wl_display_cancel_read(display);
            return RoundtripResult::Signalled;
        }
        if (n > 0 && (fds[0].revents & (POLLIN | POLLERR | POLLHUP))) {
            if (wl_display_read_events(display) < 0) return RoundtripResult::Lost;
        } else {
            wl_display_cancel_read(display);
            if (n < 0 && errno != EINTR) return RoundtripResult::Lost;
        }
        if (wl_display_dispatch_pending(display) < 0) return RoundtripResult::Lost;
    }
    return RoundtripResult::Done;
}

}  // namespace

RoundtripResult RoundtripOrSignal(wl_display* display, int signalFd) {
    bool done = false;
    wl_callback* sync = wl_display_sync(display);
    wl_callback_add_listener(sync, &kDone, &done);
    const RoundtripResult result = Wait(display, signalFd, done);
    if (!done) wl_callback_destroy(sync);  // no answer will reach it now
    return result;
}

}  // namespace lumaris::platform::wayland
