// The saver's scene on one Wayland output, as the layer's backend: a thin
// composition of the roles (the globals, the output, the seats and their
// input, the scene's surface) that plays the event loop, the presenter and
// the desktop. Frames wait for the output's frame callback; the input goes
// to the saver window, whose stop rules decide.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/seams/backend.h"
#include "platform/backends/wayland/globals.h"
#include "platform/backends/wayland/output.h"
#include "platform/backends/wayland/run_end.h"
#include "platform/backends/wayland/scene_surface.h"
#include "platform/backends/wayland/seats.h"
#include "platform/posix/front_end_desktop.h"
#include "platform/posix/posix_services.h"

namespace lumaris::platform::wayland {

class WaylandBackend : public EventLoop, public Presenter, public NoWidgets, public posix::FrontEndDesktop {
public:
    WaylandBackend();

    // Connects and puts a surface on the output the registry names `output`
    // (`window`: a fullscreen window even where there is a layer shell);
    // false with the reason when that cannot be done.
    bool Open(std::uint32_t output, bool window, std::string& why);
    Target AsTarget() { return TargetOf(*this, services_); }

    // Why the last message loop ended: a new size (the scene starts again),
    // or the end of the run with its exit status.
    bool Resized() const { return end_.Resized(); }
    bool Finished() const { return end_.Finished(); }
    OutputExit Exit() const { return end_.Exit(); }

    int ScreenWidth() override { return surface_.PixelSize().first; }
    int ScreenHeight() override { return surface_.PixelSize().second; }
    void RunMessageLoop() override;
    void FormShown(TForm& form) override;
    void ControlDestroyed(TControl& control) override { surface_.ControlDestroyed(control); }
    void ImageChanged(TImage& image) override { surface_.ImageChanged(image); }
    std::unique_ptr<PresentTarget> MakePresentTarget(TImage& image, int width, int height) override {
        return surface_.MakePresentTarget(image, width, height);
    }
    void SetCursorVisible(bool visible) override { seats_.SetCursorVisible(visible); }

protected:
    void HandlePendingEvents(const std::function<bool()>& done) override;
    void AfterTimers() override;
    bool TimersMayFire() override { return surface_.MayDraw() && !seats_.Paused(); }
    bool WaitForEvents(std::optional<std::uint64_t> timeoutMs) override;

private:
    posix::PosixServices services_;
    // In this order, so that each goes before what it was made with.
    RunEnd end_;
    Globals globals_;
    Output output_;
    Seats seats_;
    SceneSurface surface_;
};

}  // namespace lumaris::platform::wayland
