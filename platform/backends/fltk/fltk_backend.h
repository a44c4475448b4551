// The Linux desktop backend: FLTK 1.3 windows on X11.
#pragma once

#include "platform/backend.h"

namespace lumaris::platform {

class FltkBackend : public Backend {
public:
    FltkBackend();
    ~FltkBackend() override;

    int ScreenWidth() override;
    int ScreenHeight() override;
    std::uint64_t NowMs() override;

    void RunMessageLoop() override;
    void RunModalLoop(TForm& form) override;

    void FormShown(TForm& form) override;
    void FormHidden(TForm& form) override;
    void ControlChanged(TControl& control) override;
    void ControlDestroyed(TControl& control) override;
    void ImageChanged(TImage& image) override;

    int MessageBox(const std::string& text, const std::string& caption, UINT flags) override;
    bool WindowOfClassExists(const std::string& className) override;
    void SetCursorVisible(bool visible) override;
    bool SetIdlePriority() override;

private:
    // Opens the X display; without one, says so on stderr and exits.
    void EnsureDisplay();
    // Fires due timers, then waits for events or the next due timer.
    void Pump();

    bool cursorVisible_ = true;
};

}  // namespace lumaris::platform
