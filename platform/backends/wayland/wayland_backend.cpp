#include "platform/backends/wayland/wayland_backend.h"

#include "platform/posix/stop_request.h"

namespace lumaris::platform::wayland {

WaylandBackend::WaylandBackend()
    : FrontEndDesktop("lumaris-wayland"),
      output_([this] { surface_.OnOutputDone(); }, [this] { surface_.OnOutputGone(); }), seats_(globals_, surface_),
      surface_(globals_, output_, end_) {}

bool WaylandBackend::Open(std::uint32_t output, bool window, std::string& why) {
    output_.Want(output);
    if (!globals_.Connect(output_, seats_)) {
        why = "cannot connect to the Wayland display";
        return false;
    }
    if (!globals_.CanCover()) {
        why = "the compositor offers no surface that can cover an output";
        return false;
    }
    if (!output_.Proxy()) {
        why = "the output is gone";
        return false;
    }
    if (!surface_.Open(window, why)) return false;
    end_.Opened();
    return true;
}

void WaylandBackend::RunMessageLoop() {
    end_.LoopStarts();
    const posix::InStopLoop inLoop;
    EventLoop::RunMessageLoop();
}

void WaylandBackend::FormShown(TForm& form) {
    surface_.Show(form, seats_.None());
    seats_.DeliverPending(form);
}

void WaylandBackend::HandlePendingEvents(const std::function<bool()>&) {
    if (posix::StopRequested()) {
        end_.End(kStopped);
        return;
    }
    if (!globals_.DispatchPending()) end_.Lost();
}

void WaylandBackend::AfterTimers() {
    if (!globals_.Flush()) end_.Lost();
}

bool WaylandBackend::WaitForEvents(std::optional<std::uint64_t> timeoutMs) {
    if (globals_.Wait(timeoutMs)) return true;
    end_.Lost();
    return false;
}

}  // namespace lumaris::platform::wayland
