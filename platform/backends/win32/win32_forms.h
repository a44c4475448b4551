// The widget set: forms as real windows whose window classes are the form
// classes' names, their controls as native child windows (win32_controls.h).
#pragma once

#include "platform/seams/backend.h"
#include "platform/base/winapi.h"

namespace lumaris::platform::win32 {

class SaverCopies;

class Win32Forms : public WidgetSet {
public:
    Win32Forms(HINSTANCE instance, SaverCopies& copies) : instance_(instance), copies_(copies) {}

    void FormShown(TForm& form) override;
    void FormHidden(TForm& form) override;
    void ControlChanged(TControl& control) override;
    void ControlDestroyed(TControl& control) override;
    void DefaultHandler(TForm& form, TMessage& message) override;

private:
    // The form's window with its controls, made at its place and scaled to
    // its monitor's DPI.
    HWND MakeWindow(TForm& form);
    // The activation and the focus once the window shows.
    void TakeFocus(TForm& form, HWND window);

    HINSTANCE instance_;
    SaverCopies& copies_;
};

}  // namespace lumaris::platform::win32
