// The one output a run covers: bound when the registry offers the name it
// was given, its current mode, its turn and its integer scale, and its end.
#pragma once

#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>

namespace lumaris::platform::wayland {

class Output {
public:
    // `done`: a set of changes is complete; `gone`: the output went away.
    Output(std::function<void()> done, std::function<void()> gone) : done_(std::move(done)), gone_(std::move(gone)) {}
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // The registry name of the output to cover.
    void Want(std::uint32_t name) { name_ = name; }
    // The registry offers an output; bound if it is ours.
    void Offered(wl_registry* registry, std::uint32_t name, std::uint32_t version);
    void Removed(std::uint32_t name) {
        if (name == name_) gone_();
    }

    wl_output* Proxy() const { return output_; }
    // The output's pixels as its mode gives them (0 until told), and whether
    // they are a quarter turn from its picture.
    std::int32_t ModeWidth() const { return modeWidth_; }
    std::int32_t ModeHeight() const { return modeHeight_; }
    bool Turned() const { return turned_; }
    // The integer scale in use, and the one the output last said.
    std::int32_t Scale() const { return scale_; }
    std::int32_t PendingScale() const { return pendingScale_; }
    void TakePendingScale() { scale_ = pendingScale_; }

    // Protocol events, from the listener.
    void OnScale(std::int32_t scale) { pendingScale_ = std::max(1, scale); }
    void OnMode(std::int32_t width, std::int32_t height) {
        modeWidth_ = width;
        modeHeight_ = height;
    }
    void OnTransform(std::int32_t transform) { turned_ = transform % 2 == 1; }
    void OnDone() { done_(); }

private:
    std::function<void()> done_, gone_;
    wl_output* output_ = nullptr;
    std::uint32_t name_ = 0;
    std::int32_t scale_ = 1, pendingScale_ = 1;
    std::int32_t modeWidth_ = 0, modeHeight_ = 0;
    bool turned_ = false;
};

}  // namespace lumaris::platform::wayland
