// The Windows backend: forms as real windows whose window classes are the
// form classes' names, the standard controls as native child windows, one
// GetMessage loop driven by SetTimer, and pictures shown by one
// SetDIBitsToDevice from the bitmap's own B, G, R, X pixels. The system's
// Win32 calls (registry, FindWindowA, ShowCursor, priority, clocks) are the
// real API; these services serve the layer itself.
#pragma once

#include <optional>
#include <vector>

#include "platform/backend.h"
#include "platform/backends/win32/companions.h"
#include "platform/winapi.h"

namespace lumaris::platform::win32 {

class Win32Backend : public EventLoop, public Presenter, public WidgetSet, public Desktop, public Services {
public:
    // `orders`: this process is a further copy of a running saver, on that
    // monitor; else the first (or only) process.
    Win32Backend(HINSTANCE instance, std::optional<CopyOrders> orders);
    ~Win32Backend() override;
    Target AsTarget() { return TargetOf(*this, *this); }

    // The monitor the saver window of this process covers.
    RECT SaverMonitor() const;
    // The monitors changed: the saver window covers the primary again and
    // every other monitor gets a fresh copy.
    void DisplayChanged(HWND saver);

    int ScreenWidth() override;
    int ScreenHeight() override;
    void RunModalLoop(TForm& form) override;
    void WakeUp() override;
    void FormShown(TForm& form) override;
    void FormHidden(TForm& form) override;
    void ControlChanged(TControl& control) override;
    void ControlDestroyed(TControl& control) override;
    void ImageChanged(TImage& image) override;
    // A picture on a form: its pixels where SetDIBitsToDevice takes them, its
    // changed parts shown at once on the form's window.
    std::unique_ptr<PresentTarget> MakePresentTarget(TImage& image, int width, int height) override;
    void DefaultHandler(TForm& form, TMessage& message) override;

    std::uint64_t MonotonicMs() override;
    SYSTEMTIME LocalTime() override;
    SYSTEMTIME UtcTime() override;
    RegistryStorage* Registry() override { return nullptr; }  // the real registry
    bool WindowOfClassExists(const std::string& className) override;
    bool ClaimName(const std::string& name) override;
    void SetCursorVisible(bool visible) override;
    bool SetIdlePriority() override;
    int MessageBox(const std::string& text, const std::string& caption, UINT flags) override;

protected:
    bool WaitForEvents(std::optional<std::uint64_t> timeoutMs) override;

private:
    HINSTANCE instance_;
    UINT_PTR timer_ = 0;
    std::optional<CopyOrders> orders_;
    HANDLE firstCopy_ = nullptr;  // a further copy watches the first
    Companions companions_;       // the first copy watches the others
    bool companionsStarted_ = false;
};

}  // namespace lumaris::platform::win32
