// The Windows backend: forms as real windows whose window classes are the
// form classes' names, the standard controls as native child windows, one
// GetMessage loop driven by SetTimer, and pictures shown by one
// SetDIBitsToDevice from the bitmap's own B, G, R, X pixels. The system's
// Win32 calls (registry, FindWindowA, ShowCursor, priority, clocks) are the
// real API; these services serve the layer itself.
#pragma once

#include <vector>

#include "platform/backend.h"
#include "platform/winapi.h"

namespace lumaris::platform::win32 {

class Win32Backend : public Backend, public Services {
public:
    explicit Win32Backend(HINSTANCE instance);
    Target AsTarget() { return Target{*this, *this}; }

    int ScreenWidth() override;
    int ScreenHeight() override;
    void RunModalLoop(TForm& form) override;
    void WakeUp() override;
    void FormShown(TForm& form) override;
    void FormHidden(TForm& form) override;
    void ControlChanged(TControl& control) override;
    void ControlDestroyed(TControl& control) override;
    void ImageChanged(TImage& image) override;
    void ImagePartsChanged(TImage& image, TileDamage& parts) override;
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
    // One picture placed on its form, whole (nullptr) or in these parts.
    void PresentOnForm(TImage& image, const std::vector<TRect>* parts);

    HINSTANCE instance_;
    UINT_PTR timer_ = 0;
};

}  // namespace lumaris::platform::win32
