#include "platform/backends/wayland/globals.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>

#include "platform/backends/wayland/layer_shell.h"
#include "platform/backends/wayland/output.h"
#include "platform/backends/wayland/seats.h"
#include "platform/posix/stop_request.h"
#include "protocols/fractional-scale-v1-client-protocol.h"
#include "protocols/viewporter-client-protocol.h"
#include "protocols/xdg-shell-client-protocol.h"

namespace lumaris::platform::wayland {
namespace {

Globals& Of(void* data) { return *static_cast<Globals*>(data); }

const wl_registry_listener kRegistry = {
    [](void* d, wl_registry* r, std::uint32_t name, const char* interface, std::uint32_t version) {
        Of(d).OnGlobal(r, name, interface, version);
    },
    [](void* d, wl_registry*, std::uint32_t name) { Of(d).OnGlobalRemove(name); },
};

const xdg_wm_base_listener kWmBase = {
    [](void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); },
};

template <class Proxy>
Proxy* Bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface, std::uint32_t version) {
    return static_cast<Proxy*>(wl_registry_bind(registry, name, &interface, version));
}

}  // namespace

Globals::~Globals() {
    if (!display_) return;
    ReleaseScalers();
    // Its "destroy" request came with version 3; before, only our proxy goes.
    if (layerShell_ && zwlr_layer_shell_v1_get_version(layerShell_) >= 3)
        zwlr_layer_shell_v1_destroy(layerShell_);
    else if (layerShell_)
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(layerShell_));
    if (wmBase_) xdg_wm_base_destroy(wmBase_);
    if (shm_) wl_shm_destroy(shm_);
    if (compositor_) wl_compositor_destroy(compositor_);
    if (registry_) wl_registry_destroy(registry_);
    wl_display_flush(display_);
    wl_display_disconnect(display_);
}

bool Globals::Connect(Output& output, Seats& seats) {
    output_ = &output;
    seats_ = &seats;
    display_ = wl_display_connect(nullptr);
    if (!display_) return false;
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistry, this);
    wl_display_roundtrip(display_);
    wl_display_roundtrip(display_);  // the output's scale, the seats' capabilities
    return true;
}

void Globals::ReleaseScalers() {
    if (fractionalManager_) wp_fractional_scale_manager_v1_destroy(std::exchange(fractionalManager_, nullptr));
    if (viewporter_) wp_viewporter_destroy(std::exchange(viewporter_, nullptr));
}

void Globals::OnGlobal(wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
    const std::string id = interface;
    if (id == wl_compositor_interface.name && version >= 4) {
        compositor_ = Bind<wl_compositor>(registry, name, wl_compositor_interface, 4);
    } else if (id == wl_shm_interface.name) {
        shm_ = Bind<wl_shm>(registry, name, wl_shm_interface, 1);
    } else if (id == wl_output_interface.name) {
        ++outputs_;
        output_->Offered(registry, name, version);
    } else if (id == zwlr_layer_shell_v1_interface.name) {
        layerShell_ = Bind<zwlr_layer_shell_v1>(registry, name, zwlr_layer_shell_v1_interface, std::min(version, 4u));
    } else if (id == xdg_wm_base_interface.name) {
        wmBase_ = Bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, std::min(version, 2u));
        xdg_wm_base_add_listener(wmBase_, &kWmBase, this);
    } else if (id == wp_viewporter_interface.name) {
        viewporter_ = Bind<wp_viewporter>(registry, name, wp_viewporter_interface, 1);
    } else if (id == wp_fractional_scale_manager_v1_interface.name) {
        fractionalManager_ =
            Bind<wp_fractional_scale_manager_v1>(registry, name, wp_fractional_scale_manager_v1_interface, 1);
    } else if (id == wl_seat_interface.name) {
        seats_->Offered(registry, name, version);
    }
}

void Globals::OnGlobalRemove(std::uint32_t name) { output_->Removed(name); }

bool Globals::Flush() { return wl_display_flush(display_) >= 0 || errno == EAGAIN; }

bool Globals::Wait(std::optional<std::uint64_t> timeoutMs) {
    while (wl_display_prepare_read(display_) != 0)
        if (!DispatchPending()) return false;
    if (!Flush()) {
        wl_display_cancel_read(display_);
        return false;
    }
    if (posix::WaitForInputOrStop(wl_display_get_fd(display_), timeoutMs) > 0) {
        if (wl_display_read_events(display_) < 0) return false;
    } else {
        wl_display_cancel_read(display_);
    }
    return DispatchPending();
}

}  // namespace lumaris::platform::wayland
