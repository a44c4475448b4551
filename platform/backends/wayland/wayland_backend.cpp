#include "platform/backends/wayland/wayland_backend.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/application.h"
#include "platform/form.h"
#include "platform/image.h"
#include "platform/picture_damage.h"
#include "platform/posix/stop_request.h"
#include "protocols/fractional-scale-v1-client-protocol.h"
#include "protocols/viewporter-client-protocol.h"
#include "protocols/xdg-shell-client-protocol.h"
// The protocol names a parameter "namespace", a C++ keyword.
#define namespace namespace_
#include "protocols/wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace

namespace lumaris::platform::wayland {
namespace {

WaylandBackend& Of(void* data) { return *static_cast<WaylandBackend*>(data); }

// Linux input codes of the pointer's buttons.
constexpr std::uint32_t kButtonLeft = 0x110, kButtonRight = 0x111, kButtonMiddle = 0x112;

const wl_registry_listener kRegistry = {
    [](void* d, wl_registry* r, std::uint32_t name, const char* interface, std::uint32_t version) {
        Of(d).OnGlobal(r, name, interface, version);
    },
    [](void* d, wl_registry*, std::uint32_t name) { Of(d).OnGlobalRemove(name); },
};

const wl_output_listener kOutput = {
    [](void* d, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, const char*,
       const char*, std::int32_t transform) { Of(d).OnOutputTransform(transform); },
    [](void* d, wl_output*, std::uint32_t flags, std::int32_t w, std::int32_t h, std::int32_t) {
        if (flags & WL_OUTPUT_MODE_CURRENT) Of(d).OnOutputMode(w, h);
    },
    [](void* d, wl_output*) { Of(d).OnOutputDone(); },
    [](void* d, wl_output*, std::int32_t scale) { Of(d).OnOutputScale(scale); },
    nullptr,
    nullptr,
};

const wp_fractional_scale_v1_listener kFractionalScale = {
    [](void* d, wp_fractional_scale_v1*, std::uint32_t scale120) { Of(d).OnPreferredScale(scale120); },
};

const zwlr_layer_surface_v1_listener kLayerSurface = {
    [](void* d, zwlr_layer_surface_v1* s, std::uint32_t serial, std::uint32_t w, std::uint32_t h) {
        zwlr_layer_surface_v1_ack_configure(s, serial);
        Of(d).OnConfigure(std::int32_t(w), std::int32_t(h));
        Of(d).OnAcked();
    },
    [](void* d, zwlr_layer_surface_v1*) { Of(d).OnClosed(kOutputGone); },
};

const xdg_wm_base_listener kWmBase = {
    [](void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); },
};

const xdg_surface_listener kXdgSurface = {
    [](void* d, xdg_surface* s, std::uint32_t serial) {
        xdg_surface_ack_configure(s, serial);
        Of(d).OnAcked();
    },
};

const xdg_toplevel_listener kToplevel = {
    [](void* d, xdg_toplevel*, std::int32_t w, std::int32_t h, wl_array*) { Of(d).OnConfigure(w, h); },
    [](void* d, xdg_toplevel*) { Of(d).OnClosed(kStopped); },  // closed by the user: the saver ends
    nullptr,
    nullptr,
};

const wl_callback_listener kFrame = {
    [](void* d, wl_callback* callback, std::uint32_t) {
        wl_callback_destroy(callback);
        Of(d).OnFrameDone();
    },
};

const wl_pointer_listener kPointer = {
    // Where the pointer comes in counts as a movement (a jump from the last place seen).
    [](void* d, wl_pointer* p, std::uint32_t serial, wl_surface*, wl_fixed_t x, wl_fixed_t y) {
        Of(d).OnPointerEnter(p, serial);
        Of(d).OnPointerMotion(x, y);
    },
    [](void*, wl_pointer*, std::uint32_t, wl_surface*) {},
    [](void* d, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) { Of(d).OnPointerMotion(x, y); },
    [](void* d, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t button, std::uint32_t state) {
        if (state != WL_POINTER_BUTTON_STATE_PRESSED) return;
        Of(d).OnButton(button == kButtonRight ? mbRight : button == kButtonMiddle ? mbMiddle : mbLeft);
    },
    // A scroll counts as a click.
    [](void* d, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) { Of(d).OnButton(mbMiddle); },
    [](void*, wl_pointer*) {}, [](void*, wl_pointer*, std::uint32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {}, [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
    nullptr,  // axis_value120
#ifdef WL_POINTER_AXIS_RELATIVE_DIRECTION_SINCE_VERSION
    nullptr,  // axis_relative_direction, from libwayland 1.22 on
#endif
};

const wl_keyboard_listener kKeyboard = {
    [](void*, wl_keyboard*, std::uint32_t, int fd, std::uint32_t) { close(fd); },  // key names do not matter
    [](void* d, wl_keyboard*, std::uint32_t, wl_surface*, wl_array* keys) {
        Of(d).Keys().Entered(static_cast<const std::uint32_t*>(keys->data), keys->size / sizeof(std::uint32_t));
        Of(d).OnKeyboardFocus(true);
    },
    [](void* d, wl_keyboard*, std::uint32_t, wl_surface*) { Of(d).OnKeyboardFocus(false); },
    // A press, or the release of a key pressed while the keyboard was elsewhere.
    [](void* d, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key, std::uint32_t state) {
        if (state == WL_KEYBOARD_KEY_STATE_PRESSED) Of(d).Keys().Pressed(key);
        if (state == WL_KEYBOARD_KEY_STATE_PRESSED || Of(d).Keys().Released(key)) Of(d).OnKey();
    },
    [](void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {},
    [](void*, wl_keyboard*, std::int32_t, std::int32_t) {},
};

// A touch counts as a click.
const wl_touch_listener kTouch = {
    [](void* d, wl_touch*, std::uint32_t, std::uint32_t, wl_surface*, std::int32_t, wl_fixed_t, wl_fixed_t) {
        Of(d).OnButton(mbLeft);
    },
    [](void*, wl_touch*, std::uint32_t, std::uint32_t, std::int32_t) {},
    [](void*, wl_touch*, std::uint32_t, std::int32_t, wl_fixed_t, wl_fixed_t) {},
    [](void*, wl_touch*) {},
    [](void*, wl_touch*) {},
    nullptr,
    nullptr,
};

const wl_seat_listener kSeat = {
    [](void* d, wl_seat* seat, std::uint32_t caps) { Of(d).OnSeatCapabilities(seat, caps); },
    [](void*, wl_seat*, const char*) {},
};

}  // namespace

WaylandBackend::~WaylandBackend() {
    if (!display_) return;
    buffers_.reset();
    if (frameCallback_) wl_callback_destroy(frameCallback_);
    if (fractional_) wp_fractional_scale_v1_destroy(fractional_);
    if (viewport_) wp_viewport_destroy(viewport_);
    if (fractionalManager_) wp_fractional_scale_manager_v1_destroy(fractionalManager_);
    if (viewporter_) wp_viewporter_destroy(viewporter_);
    if (layerSurface_) zwlr_layer_surface_v1_destroy(layerSurface_);
    if (toplevel_) xdg_toplevel_destroy(toplevel_);
    if (xdgSurface_) xdg_surface_destroy(xdgSurface_);
    if (surface_) wl_surface_destroy(surface_);
    for (auto& seat : seats_) {
        if (seat->pointer) wl_pointer_destroy(seat->pointer);
        if (seat->keyboard) wl_keyboard_destroy(seat->keyboard);
        if (seat->touch) wl_touch_destroy(seat->touch);
        wl_seat_destroy(seat->seat);
    }
    if (output_) wl_output_destroy(output_);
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

bool WaylandBackend::Open(std::uint32_t output, bool window, std::string& why) {
    outputName_ = output;
    display_ = wl_display_connect(nullptr);
    if (!display_) {
        why = "cannot connect to the Wayland display";
        return false;
    }
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistry, this);
    wl_display_roundtrip(display_);
    wl_display_roundtrip(display_);  // the output's scale, the seats' capabilities
    if (!compositor_ || !shm_ || (!layerShell_ && !wmBase_)) {
        why = "the compositor offers no surface that can cover an output";
        return false;
    }
    if (!output_) {
        why = "the output is gone";
        return false;
    }
    scale_ = pendingScale_;
    surface_ = wl_compositor_create_surface(compositor_);
    if (viewporter_) {
        // Buffers of the output's pixels, shown at the surface's logical size.
        viewport_ = wp_viewporter_get_viewport(viewporter_, surface_);
        if (fractionalManager_) {
            fractional_ = wp_fractional_scale_manager_v1_get_fractional_scale(fractionalManager_, surface_);
            wp_fractional_scale_v1_add_listener(fractional_, &kFractionalScale, this);
        }
    } else {
        wl_surface_set_buffer_scale(surface_, scale_);
    }
    // All of it is opaque: nothing below needs drawing.
    wl_region* opaque = wl_compositor_create_region(compositor_);
    wl_region_add(opaque, 0, 0, INT32_MAX, INT32_MAX);
    wl_surface_set_opaque_region(surface_, opaque);
    wl_region_destroy(opaque);
    if (layerShell_ && !(window && wmBase_)) {
        layerSurface_ = zwlr_layer_shell_v1_get_layer_surface(layerShell_, surface_, output_,
                                                              ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "lumaris");
        zwlr_layer_surface_v1_add_listener(layerSurface_, &kLayerSurface, this);
        zwlr_layer_surface_v1_set_anchor(layerSurface_,
                                         ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                             ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
        zwlr_layer_surface_v1_set_exclusive_zone(layerSurface_, -1);
        zwlr_layer_surface_v1_set_keyboard_interactivity(layerSurface_, 1);  // exclusive
        zwlr_layer_surface_v1_set_size(layerSurface_, 0, 0);
    } else {
        xdgSurface_ = xdg_wm_base_get_xdg_surface(wmBase_, surface_);
        xdg_surface_add_listener(xdgSurface_, &kXdgSurface, this);
        toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
        xdg_toplevel_add_listener(toplevel_, &kToplevel, this);
        xdg_toplevel_set_title(toplevel_, "Lumaris");
        xdg_toplevel_set_app_id(toplevel_, "lumaris");
        xdg_toplevel_set_fullscreen(toplevel_, output_);
    }
    wl_surface_commit(surface_);
    while (!configured_ && !finished_)
        if (wl_display_dispatch(display_) < 0) {
            why = "the compositor went away";
            return false;
        }
    if (finished_ || width_ <= 0 || height_ <= 0) {
        why = "the compositor gave the surface no size";
        return false;
    }
    resized_ = false;
    opened_ = true;
    return true;
}

void WaylandBackend::OnGlobal(wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
    const std::string id = interface;
    if (id == wl_compositor_interface.name && version >= 4) {
        compositor_ = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    } else if (id == wl_shm_interface.name) {
        shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    }
    if (id == wl_output_interface.name) ++outputs_;
    if (id == wl_output_interface.name && name == outputName_) {
        output_ = static_cast<wl_output*>(
            wl_registry_bind(registry, name, &wl_output_interface, std::min<std::uint32_t>(version, 2)));
        wl_output_add_listener(output_, &kOutput, this);
    } else if (id == zwlr_layer_shell_v1_interface.name) {
        layerShell_ = static_cast<zwlr_layer_shell_v1*>(
            wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, std::min<std::uint32_t>(version, 4)));
    } else if (id == xdg_wm_base_interface.name) {
        wmBase_ = static_cast<xdg_wm_base*>(
            wl_registry_bind(registry, name, &xdg_wm_base_interface, std::min<std::uint32_t>(version, 2)));
        xdg_wm_base_add_listener(wmBase_, &kWmBase, this);
    } else if (id == wp_viewporter_interface.name) {
        viewporter_ = static_cast<wp_viewporter*>(wl_registry_bind(registry, name, &wp_viewporter_interface, 1));
    } else if (id == wp_fractional_scale_manager_v1_interface.name) {
        fractionalManager_ = static_cast<wp_fractional_scale_manager_v1*>(
            wl_registry_bind(registry, name, &wp_fractional_scale_manager_v1_interface, 1));
    } else if (id == wl_seat_interface.name) {
        auto seat = std::make_unique<Seat>();
        seat->seat = static_cast<wl_seat*>(
            wl_registry_bind(registry, name, &wl_seat_interface, std::min<std::uint32_t>(version, 5)));
        wl_seat_add_listener(seat->seat, &kSeat, this);
        seats_.push_back(std::move(seat));
    }
}

void WaylandBackend::OnGlobalRemove(std::uint32_t name) {
    if (name == outputName_) OnClosed(kOutputGone);
}

void WaylandBackend::OnOutputDone() {
    if (!configured_) return;
    scale_ = pendingScale_;
    if (!viewport_) wl_surface_set_buffer_scale(surface_, scale_);
    StartAgainIfResized();
}

void WaylandBackend::OnPreferredScale(std::uint32_t scale120) {
    scale120_ = scale120;
    if (configured_) StartAgainIfResized();
}

// The pixels of the output changed under the buffers (a new mode or scale).
void WaylandBackend::StartAgainIfResized() {
    if (buffers_ && std::pair{buffers_->Width(), buffers_->Height()} != PixelSize()) StartAgain();
}

std::pair<int, int> WaylandBackend::PixelSize() const {
    if (!viewport_) return {width_ * scale_, height_ * scale_};
    // Rounded half away from zero, as the fractional scale asks.
    if (scale120_)
        return {int((std::int64_t(width_) * scale120_ + 60) / 120),
                int((std::int64_t(height_) * scale120_ + 60) / 120)};
    if (modeWidth_ > 0 && modeHeight_ > 0)
        return turned_ ? std::pair{modeHeight_, modeWidth_} : std::pair{modeWidth_, modeHeight_};
    return {width_ * scale_, height_ * scale_};
}

void WaylandBackend::OnConfigure(std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0) {
        // The window's size is ours to choose: the output's, until the
        // compositor makes it full screen.
        if (configured_ || modeWidth_ <= 0 || modeHeight_ <= 0) return;
        width = modeWidth_ / pendingScale_;
        height = modeHeight_ / pendingScale_;
    }
    const bool changed = configured_ && (width != width_ || height != height_);
    width_ = width;
    height_ = height;
    configured_ = true;
    if (changed) StartAgain();
}

// A configure takes effect at the next commit: made at once, not at the
// next frame, which may be far (paused under a locker): a fullscreen state
// asked after mapping is then applied while nothing is drawn.
void WaylandBackend::OnAcked() {
    ++acks_;
    if (shown_ && buffers_ && !resized_ && !finished_) wl_surface_commit(surface_);
}

void WaylandBackend::StartAgain() {
    resized_ = true;
    EndLoop();
}

// Before Open returns no loop runs, nor is one installed: what the events
// say (a second size, the end) is read from the fields once it returns.
void WaylandBackend::EndLoop() {
    if (opened_) Application.Terminate();
}

void WaylandBackend::OnClosed(OutputExit exit) {
    configured_ = true;  // nothing more will come
    End(exit);
}

void WaylandBackend::End(OutputExit exit) {
    if (finished_) return;
    finished_ = true;
    exit_ = exit;
    EndLoop();
}

void WaylandBackend::OnFrameDone() { frameCallback_ = nullptr; }

namespace {

// A capability's object, made when the capability appears and released when
// it goes ("release" came with version 3 of the seat; before, it is destroyed).
template <class Device, class Listener>
void Follow(bool present, Device*& device, wl_seat* seat, Device* (*get)(wl_seat*), const Listener* listener,
            void (*release)(Device*), void (*destroy)(Device*), void* data) {
    if (present && !device) {
        device = get(seat);
        wl_proxy_add_listener(reinterpret_cast<wl_proxy*>(device),
                              reinterpret_cast<void (**)()>(const_cast<Listener*>(listener)), data);
    } else if (!present && device) {
        (wl_seat_get_version(seat) >= 3 ? release : destroy)(device);
        device = nullptr;
    }
}

}  // namespace

// Devices come and go (a pointer plugged in, the last one removed).
void WaylandBackend::OnSeatCapabilities(wl_seat* wlSeat, std::uint32_t caps) {
    for (auto& seat : seats_) {
        if (seat->seat != wlSeat) continue;
        Follow(caps & WL_SEAT_CAPABILITY_POINTER, seat->pointer, wlSeat, wl_seat_get_pointer, &kPointer,
               wl_pointer_release, wl_pointer_destroy, this);
        Follow(caps & WL_SEAT_CAPABILITY_KEYBOARD, seat->keyboard, wlSeat, wl_seat_get_keyboard, &kKeyboard,
               wl_keyboard_release, wl_keyboard_destroy, this);
        Follow(caps & WL_SEAT_CAPABILITY_TOUCH, seat->touch, wlSeat, wl_seat_get_touch, &kTouch, wl_touch_release,
               wl_touch_destroy, this);
        if (!seat->pointer) seat->enterSerial = 0;
    }
}

void WaylandBackend::OnPointerEnter(wl_pointer* pointer, std::uint32_t serial) {
    paused_ = false;  // input reaches the surface again: no locker is over it
    for (auto& seat : seats_)
        if (seat->pointer == pointer) seat->enterSerial = serial;
    if (cursorHidden_) wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
}

// In the scene's pixels: the surface's coordinates times the buffer's ratio to it.
void WaylandBackend::OnPointerMotion(wl_fixed_t x, wl_fixed_t y) {
    paused_ = false;
    const auto [w, h] = PixelSize();
    if (shown_ && width_ > 0 && height_ > 0)
        shown_->DeliverMouseMove(0, int(std::int64_t(wl_fixed_to_int(x)) * w / width_),
                                 int(std::int64_t(wl_fixed_to_int(y)) * h / height_));
}

// While the scene starts again (a new size) no window is there: a press
// then goes to the next one, so that none is lost.
void WaylandBackend::OnButton(TMouseButton button) {
    if (shown_)
        shown_->DeliverMouseDown(button, 0, 0, 0);
    else
        pendingButton_ = button;
}

// Which key it was does not matter to the saver; the compositor keeps its
// own bindings, so the user always has a way out.
void WaylandBackend::OnKey() {
    if (shown_)
        shown_->DeliverKeyDown(0, 0);
    else
        pendingKey_ = true;
}

// The keyboard taken from the surface (a locker came): no frames until it,
// or the pointer, reaches the surface again. With more than one output the
// keyboard goes to one copy's surface only (KWin moves it to the last one
// mapped), so there losing it says nothing and pauses nothing.
void WaylandBackend::OnKeyboardFocus(bool entered) { paused_ = !entered && outputs_ < 2; }

void WaylandBackend::RunMessageLoop() {
    resized_ = false;
    const posix::InStopLoop inLoop;
    EventLoop::RunMessageLoop();
}

void WaylandBackend::Lost() {
    if (finished_) return;
    std::fprintf(stderr, "lumaris-wayland: the Wayland compositor went away\n");
    End(kFailed);
}

void WaylandBackend::HandlePendingEvents(const std::function<bool()>&) {
    if (posix::StopRequested()) {
        End(kStopped);
        return;
    }
    if (wl_display_dispatch_pending(display_) < 0) Lost();
}

void WaylandBackend::AfterTimers() {
    if (wl_display_flush(display_) < 0 && errno != EAGAIN) Lost();
}

bool WaylandBackend::TimersMayFire() {
    return configured_ && !paused_ && !frameCallback_ && (!picture_ || buffers_->Writable());
}

bool WaylandBackend::WaitForEvents(std::optional<std::uint64_t> timeoutMs) {
    while (wl_display_prepare_read(display_) != 0)
        if (wl_display_dispatch_pending(display_) < 0) return Lost(), false;
    if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(display_);
        return Lost(), false;
    }
    if (posix::WaitForInputOrStop(wl_display_get_fd(display_), timeoutMs) > 0) {
        if (wl_display_read_events(display_) < 0) return Lost(), false;
    } else {
        wl_display_cancel_read(display_);
    }
    if (wl_display_dispatch_pending(display_) < 0) return Lost(), false;
    return true;
}

void WaylandBackend::FormShown(TForm& form) {
    shown_ = &form;
    if (!buffers_ || buffers_->Width() != ScreenWidth() || buffers_->Height() != ScreenHeight()) {
        picture_ = nullptr;
        buffers_ = std::make_unique<ShmBuffers>(shm_, ScreenWidth(), ScreenHeight());
    }
    if (viewport_) wp_viewport_set_destination(viewport_, width_, height_);
    // At once a black picture, as a window's background, until the first frame.
    Present(true);
    if (!std::exchange(mappedAgain_, true)) MapAgainIfNoSeat();
    // Asked again once mapped: a compositor may place a new window on the
    // output with the focus whatever it was asked, but move a mapped one.
    if (toplevel_) xdg_toplevel_set_fullscreen(toplevel_, output_);
    if (std::exchange(pendingKey_, false)) form.DeliverKeyDown(0, 0);
    if (auto button = std::exchange(pendingButton_, std::nullopt)) form.DeliverMouseDown(*button, 0, 0, 0);
}

// weston's shell puts a fullscreen window over its output when it maps it,
// and after that only when it activates it for a seat; the commit after the
// mapping one moves it where a new window would go (under the panel). Where
// there is no seat, that commit is made at once, still black, and the window
// is mapped again: the place it gets then is kept.
void WaylandBackend::MapAgainIfNoSeat() {
    if (!toplevel_ || !seats_.empty() || finished_) return;
    Present(false);  // the picture's buffer: not drawn yet, black
    wl_surface_attach(surface_, nullptr, 0, 0);
    wl_surface_commit(surface_);
    xdg_toplevel_set_fullscreen(toplevel_, output_);
    const unsigned acks = acks_;
    wl_surface_commit(surface_);
    while (acks_ == acks && !finished_)
        if (wl_display_dispatch(display_) < 0) return Lost();
    // The frame asked while unmapped may never come: asked again with the mapping commit.
    if (frameCallback_) wl_callback_destroy(std::exchange(frameCallback_, nullptr));
    Present(false);
}

void WaylandBackend::ControlDestroyed(TControl& control) {
    if (&control == shown_) shown_ = nullptr;
    if (&control == picture_) picture_ = nullptr;
}

// The saver's picture, drawn straight into the output's buffers. A frame
// draws into the buffer the compositor does not hold, so that between
// frames the picture holds the frame shown.
class WaylandBackend::Picture : public PresentTarget {
public:
    Picture(const TImage& picture, WaylandBackend& backend, ShmBuffers& buffers)
        : PresentTarget(picture), backend_(backend), buffers_(buffers) {}
    std::uint32_t* Data() override { return buffers_.PicturePixels(); }
    int NextFrameBuffer() override {
        buffers_.MakeWritable();
        return buffers_.PictureAge();
    }
    void Present(const std::vector<TRect>* parts) override { backend_.Present(false, parts); }

private:
    WaylandBackend& backend_;
    ShmBuffers& buffers_;
};

// The saver's picture (at the origin, the output's size) is drawn straight
// into the buffers; anything else keeps its pixels on the heap.
std::unique_ptr<PresentTarget> WaylandBackend::MakePresentTarget(TImage& image, int width, int height) {
    if (picture_ || !buffers_ || !buffers_->Ok() || image.Parent() != shown_ || !image.Visible() || image.Left() != 0 ||
        image.Top() != 0 || width != buffers_->Width() || height != buffers_->Height())
        return nullptr;
    picture_ = &image;
    return std::make_unique<Picture>(image, *this, *buffers_);
}

void WaylandBackend::ImageChanged(TImage& image) {
    if (&image == picture_) Present(false);
}

// One commit: the buffer, its damage, and the frame callback that lets the
// next frame be drawn.
void WaylandBackend::Present(bool blank, const std::vector<TRect>* parts) {
    if (!buffers_ || !buffers_->Ok() || finished_) return;
    wl_buffer* buffer = blank ? buffers_->Blank() : buffers_->Present();
    if (!buffer) return;
    wl_surface_attach(surface_, buffer, 0, 0);
    // Damage is what differs from the buffer shown before: the frame knows
    // which tiles it changed (in the buffer it drew and in the other one).
    ForEachPart(buffers_->Width(), buffers_->Height(), parts, [this](const TRect& r, bool) {
        wl_surface_damage_buffer(surface_, r.Left, r.Top, r.Width(), r.Height());
    });
    if (!frameCallback_) {
        frameCallback_ = wl_surface_frame(surface_);
        wl_callback_add_listener(frameCallback_, &kFrame, this);
    }
    wl_surface_commit(surface_);
}

// No cursor over the scene; the compositor's own returns when the pointer leaves.
void WaylandBackend::SetCursorVisible(bool visible) {
    cursorHidden_ = !visible;
    if (!cursorHidden_) return;
    for (auto& seat : seats_)
        if (seat->pointer && seat->enterSerial) wl_pointer_set_cursor(seat->pointer, seat->enterSerial, nullptr, 0, 0);
}

}  // namespace lumaris::platform::wayland
