// The Linux desktop backend: FLTK 1.3 windows on X11.
#pragma once

#include "platform/backend.h"
#include "platform/posix/posix_services.h"

struct _XDisplay;  // Xlib's Display

namespace lumaris::platform::xlib {
class XDestination;
}

namespace lumaris::platform::fltk {

class FltkBackend : public EventLoop, public Presenter, public WidgetSet, public Desktop {
public:
    FltkBackend();
    ~FltkBackend() override;

    Target AsTarget() { return TargetOf(*this, services_); }
    // Whether the X display could not be opened when it was needed.
    bool DisplayFailed() const { return displayFailed_; }

    int ScreenWidth() override;
    int ScreenHeight() override;

    void FormShown(TForm& form) override;
    void FormHidden(TForm& form) override;
    void ControlChanged(TControl& control) override;
    void ControlDestroyed(TControl& control) override;
    void ImageChanged(TImage& image) override;
    std::unique_ptr<PresentTarget> MakePresentTarget(TImage& image, int width, int height) override;

    int MessageBox(const std::string& text, const std::string& caption, UINT flags) override;
    bool WindowOfClassExists(const std::string& className) override;
    void SetCursorVisible(bool visible) override;

protected:
    void BeforeTimers() override;
    bool WaitForEvents(std::optional<std::uint64_t> timeoutMs) override;

private:
    // Opens the X display; without one, throws an error that start-up shows.
    void EnsureDisplay();

    // Before a window of a picture shown by `pictures_` goes: the puts sent
    // there are read.
    void PutsReadBeforeWindowGoes();

    posix::PosixServices services_;
    std::unique_ptr<xlib::XDestination> partsGoTo_;  // the form windows, for pictures' present targets
    // A second connection to the display that only shows the form windows'
    // pictures (nullptr: none could be opened; they are shown on FLTK's).
    _XDisplay* pictures_ = nullptr;
    bool cursorVisible_ = true;
    bool displayFailed_ = false;
    const void* grabbing_ = nullptr;  // the window holding the keyboard and pointer
};

}  // namespace lumaris::platform::fltk
