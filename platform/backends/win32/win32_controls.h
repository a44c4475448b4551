// Native Win32 controls for the standard controls, one peer per control
// class (by ClassName), as the FLTK backend does it.
#pragma once

#include <string>

#include "platform/backends/win32/wide_text.h"
#include "platform/base/winapi.h"

class TControl;
class TForm;
struct TFont;

namespace lumaris::platform::win32 {

// A control's window on its form: the absolute place and size, in the
// form's pixels at its DPI.
struct Box {
    int x, y, w, h;
};

class ControlPeer {
public:
    virtual ~ControlPeer() = default;
    // Creates the control's window on the form window in its box, or returns
    // nullptr for a control the form paints itself.
    virtual HWND Create(TControl& control, HWND form, const Box& box) = 0;
    // Designed pixels the window has below the control (an open list).
    virtual int ExtraHeight(const TControl&) const { return 0; }
    // Sizes the window, placed in its box with its font, to what it shows
    // (a label that sizes itself, a memo's font).
    virtual void Fit(TControl&, HWND, const Box&, UINT /*dpi*/) {}
    // Mirrors the class's own state into the window.
    virtual void Sync(TControl&, HWND) {}
    // A notification from the window (WM_COMMAND code, WM_HSCROLL request).
    virtual void Notify(TControl&, HWND, WPARAM, LPARAM) {}
    // WM_CTLCOLORSTATIC and the like: the brush to paint with, or nullptr.
    virtual HBRUSH Colours(TControl&, HDC) { return nullptr; }
    // WM_DRAWITEM of an owner-drawn control.
    virtual void Draw(TControl&, const DRAWITEMSTRUCT&) {}
    // Whether the window keeps the dialog keys for itself just now.
    virtual bool KeepsDialogKeys(HWND) const { return false; }
    // Drawn by its parent (a label, a picture): stacked just above the parent.
    virtual bool Graphic() const { return false; }
    // Holds child controls whose windows are made inside it.
    virtual bool Container() const { return false; }
    // The caption is the window text (not for lists, bars, memos, panels, pictures).
    virtual bool CaptionIsText() const { return true; }
    // The font its window takes (a label's may be its own).
    virtual const TFont& FontOf(const TControl& control) const;
};

ControlPeer* PeerFor(const TControl& control);
// Creates the windows of the form's controls, in tab order within each parent,
// at the DPI given.
void BuildControls(TForm& form, HWND window, UINT dpi);
// Places and sizes every control's window, and its font, for a new DPI.
void ScaleControls(TForm& form, UINT dpi);
void SyncControl(TControl& control);
// The control whose window this is, or nullptr.
TControl* ControlOf(HWND window);
// The font of a form's captions at a DPI, made once per face, height and weight.
HFONT FontFor(const TFont& font, UINT dpi);

}  // namespace lumaris::platform::win32
