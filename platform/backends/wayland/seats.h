// The seats and their input: pointers, keyboards and touch screens followed
// as they come and go, the empty cursor over the scene, and the input handed
// to the form shown (kept for the next one while none is). A locker taking
// the keyboard pauses the frames.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/backends/wayland/key_releases.h"
#include "platform/base/types.h"

class TForm;

namespace lumaris::platform::wayland {

class Globals;
class SceneSurface;

class Seats {
public:
    Seats(const Globals& globals, const SceneSurface& surface) : globals_(globals), surface_(surface) {}
    ~Seats();
    Seats(const Seats&) = delete;
    Seats& operator=(const Seats&) = delete;

    // The registry offers a seat.
    void Offered(wl_registry* registry, std::uint32_t name, std::uint32_t version);
    bool None() const { return seats_.empty(); }
    // Frames wait: the keyboard went elsewhere (a locker came).
    bool Paused() const { return paused_; }
    void SetCursorVisible(bool visible);
    // The input that came while no form was shown, handed to this one.
    void DeliverPending(TForm& form);

    // Protocol events, from the listeners.
    void OnCapabilities(wl_seat* seat, std::uint32_t caps);
    void OnPointerEnter(wl_pointer* pointer, std::uint32_t serial);
    void OnPointerMotion(wl_fixed_t x, wl_fixed_t y);
    void OnButton(TMouseButton button);
    void OnKey();
    void OnKeyboardFocus(bool entered);
    KeyReleases& Keys() { return keys_; }

private:
    struct Seat {
        wl_seat* seat = nullptr;
        wl_pointer* pointer = nullptr;
        wl_keyboard* keyboard = nullptr;
        wl_touch* touch = nullptr;
        std::uint32_t enterSerial = 0;  // of the pointer's last entry
    };
    const Globals& globals_;
    const SceneSurface& surface_;
    std::vector<std::unique_ptr<Seat>> seats_;
    bool paused_ = false, cursorHidden_ = false;
    bool pendingKey_ = false;  // input while no form was there
    std::optional<TMouseButton> pendingButton_;
    KeyReleases keys_;
};

}  // namespace lumaris::platform::wayland
