// Which key releases count as a key: one whose press the surface never saw.
// GNOME gives a new fullscreen window the keyboard at a key's press, so only
// that key's release reaches it; a saver that waited for presses would stay.
// The keys already held in the first second (the Enter that started the
// program from a terminal) are no input of the user's to the scene.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace lumaris::platform::wayland {

class KeyReleases {
public:
    using Clock = std::chrono::steady_clock;
    explicit KeyReleases(Clock::time_point start = Clock::now()) : start_(start) {}

    // The keyboard came with these keys held.
    void Entered(const std::uint32_t* keys, std::size_t count, Clock::time_point now = Clock::now()) {
        if (now - start_ < kStarting) seen_.insert(seen_.end(), keys, keys + count);
    }
    void Pressed(std::uint32_t key) { seen_.push_back(key); }
    // True when the release is the user's key.
    bool Released(std::uint32_t key) {
        const auto at = std::find(seen_.begin(), seen_.end(), key);
        if (at == seen_.end()) return true;
        seen_.erase(at);
        return false;
    }

private:
    static constexpr auto kStarting = std::chrono::seconds(1);
    Clock::time_point start_;
    std::vector<std::uint32_t> seen_;
};

}  // namespace lumaris::platform::wayland
