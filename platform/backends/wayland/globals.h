// The connection and the compositor's globals: the registry's offers bound
// at the versions we speak, the output and the seats handed to their roles,
// and the events read and sent for the message loop.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <optional>

struct zwlr_layer_shell_v1;
struct xdg_wm_base;
struct wp_viewporter;
struct wp_fractional_scale_manager_v1;

namespace lumaris::platform::wayland {

class Output;
class Seats;

class Globals {
public:
    Globals() = default;
    ~Globals();
    Globals(const Globals&) = delete;
    Globals& operator=(const Globals&) = delete;

    // Connects and binds what the registry offers, the output's and the
    // seats' first events included; false when there is no display.
    bool Connect(Output& output, Seats& seats);
    // A surface can be put over an output: a compositor, shared memory and a shell.
    bool CanCover() const { return compositor_ && shm_ && (layerShell_ || wmBase_); }

    wl_compositor* Compositor() const { return compositor_; }
    wl_shm* Shm() const { return shm_; }
    zwlr_layer_shell_v1* LayerShell() const { return layerShell_; }
    xdg_wm_base* WmBase() const { return wmBase_; }
    wp_viewporter* Viewporter() const { return viewporter_; }
    wp_fractional_scale_manager_v1* FractionalManager() const { return fractionalManager_; }
    // The outputs announced in the registry.
    int Outputs() const { return outputs_; }
    // The viewporter and the fractional scale manager, released with the
    // surface's own scaling objects.
    void ReleaseScalers();

    // False where the connection broke.
    bool Dispatch() { return wl_display_dispatch(display_) >= 0; }
    bool DispatchPending() { return wl_display_dispatch_pending(display_) >= 0; }
    bool Flush();
    // Waits up to timeoutMs (nullopt: without limit, or until a stop) for
    // events and handles them.
    bool Wait(std::optional<std::uint64_t> timeoutMs);

    // Protocol events, from the listener.
    void OnGlobal(wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version);
    void OnGlobalRemove(std::uint32_t name);

private:
    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    zwlr_layer_shell_v1* layerShell_ = nullptr;
    xdg_wm_base* wmBase_ = nullptr;
    wp_viewporter* viewporter_ = nullptr;
    wp_fractional_scale_manager_v1* fractionalManager_ = nullptr;
    Output* output_ = nullptr;
    Seats* seats_ = nullptr;
    int outputs_ = 0;
};

}  // namespace lumaris::platform::wayland
