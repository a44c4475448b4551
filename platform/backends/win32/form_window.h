// A form's top-level window: its window class and procedure, the links
// between the window and the form, and the properties the window carries.
#pragma once

#include <string>

#include "platform/model/control.h"
#include "platform/base/winapi.h"

class TForm;

namespace lumaris::platform::win32 {

class SaverCopies;

// The control that has the focus while another window is active.
constexpr const wchar_t* kKeptFocus = L"LumarisKeptFocus";
// The owner's control that opened the form.
constexpr const wchar_t* kOpener = L"LumarisOpener";
// The DPI the form's design is scaled to.
constexpr const wchar_t* kFormDpi = L"LumarisDpi";
// The saver copies of the backend that made the window (SaverCopies).
constexpr const wchar_t* kCopies = L"LumarisCopies";

inline TForm* FormOfWindow(HWND window) { return reinterpret_cast<TForm*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }
inline HWND WindowOf(const TControl& control) { return static_cast<HWND>(control.Peer); }
// The window of the form's owner, a form with one; else nullptr.
HWND OwnerWindow(const TForm& form);
inline SaverCopies& CopiesOf(HWND window) { return *static_cast<SaverCopies*>(GetPropW(window, kCopies)); }

// The window class of a form class, registered once, with the forms' procedure.
void RegisterFormClass(HINSTANCE instance, const std::wstring& name);

// One message to a form's window and the answer of its handler.
struct FormMessage {
    HWND window;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result = 0;
};

// The handlers of the procedure's messages; false: DefWindowProc follows.
// The form's keys and mouse (form_input.cpp).
bool KeyDown(TForm& form, FormMessage& m);
bool MouseDown(TForm& form, FormMessage& m);
bool MouseMove(TForm& form, FormMessage& m);
// The saver's place on its monitor, a dialog moved to another DPI
// (form_placement.cpp).
bool MinMaxInfo(TForm& form, FormMessage& m);
bool PositionChanging(TForm& form, FormMessage& m);
bool DisplayChange(TForm& form, FormMessage& m);
bool DpiChanged(TForm& form, FormMessage& m);

}  // namespace lumaris::platform::win32
