// Native Win32 controls for the standard controls, one peer per control
// class (by ClassName), as the FLTK backend does it.
#pragma once

#include <string>

#include "platform/winapi.h"

class TControl;
class TForm;
struct TFont;

namespace lumaris::platform::win32 {

std::wstring Wide(const std::string& utf8);

class ControlPeer {
public:
    virtual ~ControlPeer() = default;
    // Creates the control's window on the form window at its absolute place,
    // or returns nullptr for a control the form paints itself.
    virtual HWND Create(TControl& control, HWND form, int x, int y) = 0;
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
    // Takes the form's font by WM_SETFONT (a label paints with its own).
    virtual bool TakesFormFont() const { return true; }
};

ControlPeer* PeerFor(const TControl& control);
// Creates the windows of the form's controls, in tab order within each parent.
void BuildControls(TForm& form, HWND window);
void SyncControl(TControl& control);
// The control whose window this is, or nullptr.
TControl* ControlOf(HWND window);
// The font of a form's captions, made once per face, height and weight.
HFONT FontFor(const TFont& font);

}  // namespace lumaris::platform::win32
