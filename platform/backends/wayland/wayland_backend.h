// The saver's scene on one Wayland output: an overlay layer surface anchored
// to every edge (a fullscreen xdg_toplevel where the compositor has no layer
// shell), with exclusive keyboard input. It is drawn at the output's pixel
// size and shown through a viewport at the surface's logical size, so any
// scale, fractional too, gives the output's own pixels. Frames
// wait for the output's frame callback; the input goes to the saver window,
// whose stop rules decide; a locker taking the keyboard pauses the frames.
#pragma once

#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/backends/wayland/key_releases.h"
#include "platform/backends/wayland/shm_buffers.h"
#include "platform/posix/front_end_desktop.h"
#include "platform/posix/posix_services.h"

struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
struct xdg_wm_base;
struct xdg_surface;
struct xdg_toplevel;
struct wp_viewporter;
struct wp_viewport;
struct wp_fractional_scale_manager_v1;
struct wp_fractional_scale_v1;

namespace lumaris::platform::wayland {

// How a run on one output ended, as its exit status.
enum OutputExit { kStopped = 0, kFailed = 1, kOutputGone = 3 };

class WaylandBackend : public EventLoop, public Presenter, public NoWidgets, public posix::FrontEndDesktop {
public:
    WaylandBackend() : FrontEndDesktop("lumaris-wayland") {}
    ~WaylandBackend() override;

    // Connects and puts a surface on the output the registry names `output`
    // (`window`: a fullscreen window even where there is a layer shell);
    // false with the reason when that cannot be done.
    bool Open(std::uint32_t output, bool window, std::string& why);
    Target AsTarget() { return TargetOf(*this, services_); }

    // Why the last message loop ended: a new size (the scene starts again),
    // or the end of the run with its exit status.
    bool Resized() const { return resized_; }
    bool Finished() const { return finished_; }
    OutputExit Exit() const { return exit_; }

    int ScreenWidth() override { return PixelSize().first; }
    int ScreenHeight() override { return PixelSize().second; }
    void RunMessageLoop() override;
    void FormShown(TForm& form) override;
    void ControlDestroyed(TControl& control) override;
    void ImageChanged(TImage& image) override;
    std::unique_ptr<PresentTarget> MakePresentTarget(TImage& image, int width, int height) override;
    void SetCursorVisible(bool visible) override;

    // Protocol events, from the listeners.
    void OnGlobal(wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version);
    void OnGlobalRemove(std::uint32_t name);
    void OnOutputScale(std::int32_t scale) { pendingScale_ = std::max(1, scale); }
    void OnOutputDone();
    void OnOutputMode(std::int32_t width, std::int32_t height) {
        modeWidth_ = width;
        modeHeight_ = height;
    }
    void OnOutputTransform(std::int32_t transform) { turned_ = transform % 2 == 1; }
    void OnPreferredScale(std::uint32_t scale120);
    void OnConfigure(std::int32_t width, std::int32_t height);
    void OnAcked();
    void OnClosed(OutputExit exit);
    void OnFrameDone();
    void OnSeatCapabilities(wl_seat* seat, std::uint32_t caps);
    void OnPointerEnter(wl_pointer* pointer, std::uint32_t serial);
    void OnPointerMotion(wl_fixed_t x, wl_fixed_t y);
    void OnButton(TMouseButton button);
    void OnKey();
    void OnKeyboardFocus(bool entered);
    KeyReleases& Keys() { return keys_; }

protected:
    void HandlePendingEvents(const std::function<bool()>& done) override;
    void AfterTimers() override;
    bool TimersMayFire() override;
    bool WaitForEvents(std::optional<std::uint64_t> timeoutMs) override;

private:
    class Picture;
    posix::PosixServices services_;
    struct Seat {
        wl_seat* seat = nullptr;
        wl_pointer* pointer = nullptr;
        wl_keyboard* keyboard = nullptr;
        wl_touch* touch = nullptr;
        std::uint32_t enterSerial = 0;  // of the pointer's last entry
    };
    void Lost();
    void End(OutputExit exit);
    // The scene starts again at a new size.
    void StartAgain();
    // Ends the message loop, once there is one.
    void EndLoop();
    void StartAgainIfResized();
    // The picture's buffer (or the first, black one), damaged whole or in these parts.
    void Present(bool blank, const std::vector<TRect>* parts = nullptr);
    // Where no seat is offered: the window unmapped and mapped again once shown.
    void MapAgainIfNoSeat();
    // The buffers' size: the output's pixels (as the fractional scale gives
    // them, else its mode), or the logical size times the integer scale
    // where there is no viewport.
    std::pair<int, int> PixelSize() const;

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    wl_output* output_ = nullptr;
    std::uint32_t outputName_ = 0;
    int outputs_ = 0;  // announced in the registry
    zwlr_layer_shell_v1* layerShell_ = nullptr;
    xdg_wm_base* wmBase_ = nullptr;
    std::vector<std::unique_ptr<Seat>> seats_;
    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layerSurface_ = nullptr;
    xdg_surface* xdgSurface_ = nullptr;
    xdg_toplevel* toplevel_ = nullptr;
    wl_callback* frameCallback_ = nullptr;
    wp_viewporter* viewporter_ = nullptr;
    wp_viewport* viewport_ = nullptr;
    wp_fractional_scale_manager_v1* fractionalManager_ = nullptr;
    wp_fractional_scale_v1* fractional_ = nullptr;
    std::unique_ptr<ShmBuffers> buffers_;

    std::int32_t width_ = 0, height_ = 0, scale_ = 1, pendingScale_ = 1;
    std::int32_t modeWidth_ = 0, modeHeight_ = 0;  // the output's pixels
    bool turned_ = false;                          // its mode is a quarter turn from its picture
    std::uint32_t scale120_ = 0;                   // the preferred fractional scale, 0 until told
    bool configured_ = false, paused_ = false, cursorHidden_ = false;
    bool resized_ = false, finished_ = false, mappedAgain_ = false;
    unsigned acks_ = 0;    // configures acked
    bool opened_ = false;  // Open returned true: the loop's target is installed from then on
    OutputExit exit_ = kStopped;
    TForm* shown_ = nullptr;
    TImage* picture_ = nullptr;  // the picture drawn in the buffers
    bool pendingKey_ = false;    // input while no window was there
    std::optional<TMouseButton> pendingButton_;
    KeyReleases keys_;
};

}  // namespace lumaris::platform::wayland
