#include "platform/backends/wayland/seats.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

#include "platform/backends/wayland/globals.h"
#include "platform/backends/wayland/scene_surface.h"
#include "platform/model/form.h"

namespace lumaris::platform::wayland {
namespace {

Seats& Of(void* data) { return *static_cast<Seats*>(data); }

// Linux input codes of the pointer's buttons.
constexpr std::uint32_t kButtonLeft = 0x110, kButtonRight = 0x111, kButtonMiddle = 0x112;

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
    [](void* d, wl_seat* seat, std::uint32_t caps) { Of(d).OnCapabilities(seat, caps); },
    [](void*, wl_seat*, const char*) {},
};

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

Seats::~Seats() {
    for (auto& seat : seats_) {
        if (seat->pointer) wl_pointer_destroy(seat->pointer);
        if (seat->keyboard) wl_keyboard_destroy(seat->keyboard);
        if (seat->touch) wl_touch_destroy(seat->touch);
        wl_seat_destroy(seat->seat);
    }
}

void Seats::Offered(wl_registry* registry, std::uint32_t name, std::uint32_t version) {
    auto seat = std::make_unique<Seat>();
    seat->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 5u)));
    wl_seat_add_listener(seat->seat, &kSeat, this);
    seats_.push_back(std::move(seat));
}

// Devices come and go (a pointer plugged in, the last one removed).
void Seats::OnCapabilities(wl_seat* wlSeat, std::uint32_t caps) {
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

void Seats::OnPointerEnter(wl_pointer* pointer, std::uint32_t serial) {
    paused_ = false;  // input reaches the surface again: no locker is over it
    for (auto& seat : seats_)
        if (seat->pointer == pointer) seat->enterSerial = serial;
    if (cursorHidden_) wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
}

void Seats::OnPointerMotion(wl_fixed_t x, wl_fixed_t y) {
    paused_ = false;
    const auto point = surface_.ScenePoint(x, y);
    if (surface_.Shown() && point) surface_.Shown()->DeliverMouseMove(0, point->first, point->second);
}

// While the scene starts again (a new size) no form is there: a press
// then goes to the next one, so that none is lost.
void Seats::OnButton(TMouseButton button) {
    if (surface_.Shown())
        surface_.Shown()->DeliverMouseDown(button, 0, 0, 0);
    else
        pendingButton_ = button;
}

// Which key it was does not matter to the saver; the compositor keeps its
// own bindings, so the user always has a way out.
void Seats::OnKey() {
    if (surface_.Shown())
        surface_.Shown()->DeliverKeyDown(0, 0);
    else
        pendingKey_ = true;
}

// The keyboard taken from the surface (a locker came): no frames until it,
// or the pointer, reaches the surface again. With more than one output the
// keyboard goes to one copy's surface only (KWin moves it to the last one
// mapped), so there losing it says nothing and pauses nothing.
void Seats::OnKeyboardFocus(bool entered) { paused_ = !entered && globals_.Outputs() < 2; }

void Seats::DeliverPending(TForm& form) {
    if (std::exchange(pendingKey_, false)) form.DeliverKeyDown(0, 0);
    if (auto button = std::exchange(pendingButton_, std::nullopt)) form.DeliverMouseDown(*button, 0, 0, 0);
}

// No cursor over the scene; the compositor's own returns when the pointer leaves.
void Seats::SetCursorVisible(bool visible) {
    cursorHidden_ = !visible;
    if (!cursorHidden_) return;
    for (auto& seat : seats_)
        if (seat->pointer && seat->enterSerial) wl_pointer_set_cursor(seat->pointer, seat->enterSerial, nullptr, 0, 0);
}

}  // namespace lumaris::platform::wayland
