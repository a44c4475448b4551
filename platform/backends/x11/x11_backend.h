// A thin Xlib backend for running inside the xscreensaver daemon: the saver
// window's scene is drawn into a window the daemon (or the caller) names,
// whose size is the screen size. Input belongs to the daemon, so no stop rule
// ever fires (a window of its own ends by Escape, q or its close); errors go
// to stderr.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <string>

#include "platform/seams/backend.h"
#include "platform/posix/front_end_desktop.h"
#include "platform/posix/posix_services.h"
#include "platform/xlib/x_image_pixels.h"

namespace lumaris::platform::x11 {

class X11Backend : public EventLoop,
                   public Presenter,
                   public NoWidgets,
                   public posix::FrontEndDesktop,
                   public xlib::XDestination {
public:
    // Draws into `window` of `display` (neither owned).
    X11Backend(Display* display, Window window);
    ~X11Backend() override;

    Target AsTarget() { return TargetOf(*this, services_); }
    // Whether the pictures can be shown on the window's visual; else why not.
    bool CanShow(std::string& why) const;

    // Why the last message loop ended: the window changed its size (the scene
    // starts again), or it is gone, or a signal asked to stop.
    bool Resized() const { return resized_; }
    bool Finished() const { return finished_; }

    int ScreenWidth() override { return width_; }
    int ScreenHeight() override { return height_; }
    void RunMessageLoop() override;
    void FormShown(TForm& form) override;
    void ImageChanged(TImage& image) override;
    std::unique_ptr<PresentTarget> MakePresentTarget(TImage& image, int width, int height) override;
    bool PartsGoTo(const TImage& picture, Drawable& drawable, GC& gc) override;
    void ShowWhole(const TImage& picture) override;

    void SetCursorVisible(bool) override {}

protected:
    void HandlePendingEvents(const std::function<bool()>& done) override;
    void BeforeTimers() override;
    void AfterTimers() override;
    bool WaitForEvents(std::optional<std::uint64_t> timeoutMs) override;

private:
    void HandleEvent(XEvent& event);
    void Finish();  // the program ends
    void PresentForm();

    posix::PosixServices services_;
    Display* display_;
    Window window_;
    GC gc_;
    Visual* visual_ = nullptr;
    int depth_ = 0;
    int width_ = 0, height_ = 0;
    bool resized_ = false, finished_ = false;
    bool unflushed_ = true;  // requests may wait in Xlib's buffer since the last flush
    TForm* shown_ = nullptr;
};

}  // namespace lumaris::platform::x11
