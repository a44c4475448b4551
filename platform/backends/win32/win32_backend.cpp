#include "platform/backends/win32/win32_backend.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/application.h"
#include "platform/backends/win32/captions.h"
#include "platform/backends/win32/dpi_scaling.h"
#include "platform/backends/win32/monitors.h"
#include "platform/backends/win32/win32_controls.h"
#include "platform/form.h"
#include "platform/form_pictures.h"
#include "platform/image.h"
#include "platform/picture_damage.h"

namespace lumaris::platform::win32 {
namespace {

constexpr const wchar_t* kKeptFocus = L"LumarisKeptFocus";
constexpr const wchar_t* kOpener = L"LumarisOpener";
constexpr const wchar_t* kFormDpi = L"LumarisDpi";
constexpr const wchar_t* kBackend = L"LumarisBackend";

// The backend that made a form's window, for its window procedure.
Win32Backend& BackendOf(HWND window) { return *static_cast<Win32Backend*>(GetPropW(window, kBackend)); }

TForm* FormOfWindow(HWND window) { return reinterpret_cast<TForm*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }
HWND WindowOf(const TControl& control) { return static_cast<HWND>(control.Peer); }

TShiftState Shift() {
    TShiftState s = 0;
    if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
    if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
    if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
    if (GetKeyState(VK_LBUTTON) < 0) s |= ssLeft;
    if (GetKeyState(VK_RBUTTON) < 0) s |= ssRight;
    if (GetKeyState(VK_MBUTTON) < 0) s |= ssMiddle;
    return s;
}

// SetDIBitsToDevice of the picture's own pixels (32-bit, B, G, R, X), whole
// or a rectangle at a time. Each call is given just the rectangle's rows as a
// top-down DIB of their own, so its source origin is never ambiguous.
void Present(HDC dc, const ShownPicture& p, const std::vector<TRect>* parts = nullptr) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = p.bitmap.Width;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    ForEachPart(p.width, p.height, parts, [&](const TRect& r, bool) {
        info.bmiHeader.biHeight = -r.Height();  // top-down
        SetDIBitsToDevice(dc, p.left + r.Left, p.top + r.Top, DWORD(r.Width()), DWORD(r.Height()), r.Left, 0, 0,
                          UINT(r.Height()), p.bitmap.Row(r.Top), &info, DIB_RGB_COLORS);
    });
}

// One picture placed on its form, whole (nullptr) or in these parts.
void PresentOnForm(const TImage& image, const std::vector<TRect>* parts) {
    const auto shown = ShownPictureOf(image);
    if (!shown) return;
    HWND window = WindowOf(*image.Parent());
    HDC dc = GetDC(window);
    Present(dc, *shown, parts);
    ReleaseDC(window, dc);
}

// A picture on a form: its pixels on the heap, in the layout
// SetDIBitsToDevice takes; its changed parts shown at once while its form
// has a window.
class FormPicture : public PresentTarget {
public:
    // The bitmap clears what it is given.
    FormPicture(const TImage& picture, int width, int height)
        : PresentTarget(picture), pixels_(new std::uint32_t[std::size_t(width) * std::size_t(height)]) {}
    std::uint32_t* Data() override { return pixels_.get(); }
    void Present(const std::vector<TRect>* parts) override {
        const TControl* form = Picture().Parent();
        if (form && form->Peer && !form->Parent()) PresentOnForm(Picture(), parts);
    }

private:
    std::unique_ptr<std::uint32_t[]> pixels_;
};

void PaintForm(TForm& form, HDC dc, const RECT& area) {
    ForEachShownPicture(form, [dc](const ShownPicture& p) { Present(dc, p); });
    TRect background[2];
    HBRUSH brush = CreateSolidBrush(COLORREF(form.Color & 0xFFFFFF));
    for (int i = 0, n = UncoveredBackground(form, area.right, area.bottom, background); i < n; ++i) {
        RECT r{background[i].Left, background[i].Top, background[i].Right, background[i].Bottom};
        FillRect(dc, &r, brush);
    }
    DeleteObject(brush);
}

int ShowCommandFor(const TForm& form) {
    switch (form.WindowState()) {
        case wsMaximized: return SW_SHOWMAXIMIZED;
        case wsMinimized: return SW_SHOWMINIMIZED;
        default: return IsWindowVisible(WindowOf(form)) ? SW_RESTORE : SW_SHOW;
    }
}

bool IsDialogKey(WPARAM key, bool alt) {
    switch (key) {
        case VK_TAB:
        case VK_RETURN:
        case VK_ESCAPE:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT: return true;
        case VK_SPACE: return !alt;  // Alt+Space is the system menu's
        default: return alt && ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'));
    }
}

LRESULT CALLBACK FormProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    TForm* form = FormOfWindow(window);
    if (!form) return DefWindowProcW(window, msg, wParam, lParam);
    LRESULT result = 0;
    bool handled = true;
    Application.Guard([&] {
        switch (msg) {
            case WM_PAINT: {
                PAINTSTRUCT ps;
                HDC dc = BeginPaint(window, &ps);
                RECT area;
                GetClientRect(window, &area);
                PaintForm(*form, dc, area);
                EndPaint(window, &ps);
                break;
            }
            case WM_ERASEBKGND:
                result = 1;  // painted with the pictures
                break;
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                // A key the form does not use goes on to the default handling
                // (Alt+F4 closes, Alt+Space opens the system menu).
                handled = form->Role == frScreenSaver && form->DeliverKeyDown(WORD(wParam), Shift());
                break;
            case WM_ACTIVATE: {
                // As the dialog manager does: the focused control is kept while
                // another window is active (a modal box) and gets the focus back.
                HWND kept = static_cast<HWND>(GetPropW(window, kKeptFocus));
                if (LOWORD(wParam) == WA_INACTIVE) {
                    HWND focus = GetFocus();
                    if (focus && IsChild(window, focus)) SetPropW(window, kKeptFocus, focus);
                    handled = false;
                } else if (kept && IsChild(window, kept)) {
                    SetFocus(kept);
                } else {
                    handled = false;
                }
                break;
            }
            case WM_GETMINMAXINFO:
                // The saver covers the whole screen, the taskbar included,
                // not just the work area.
                if (form->Role == frScreenSaver) {
                    const RECT m = BackendOf(window).SaverMonitor();
                    auto& info = *reinterpret_cast<MINMAXINFO*>(lParam);
                    info.ptMaxPosition = POINT{0, 0};
                    info.ptMaxSize = POINT{m.right - m.left, m.bottom - m.top};
                    info.ptMaxTrackSize = info.ptMaxSize;
                } else {
                    handled = false;
                }
                break;
            case WM_WINDOWPOSCHANGING:
                // Maximised, the saver lies exactly on its monitor, the
                // primary or another.
                if (form->Role == frScreenSaver && (GetWindowLongW(window, GWL_STYLE) & WS_MAXIMIZE)) {
                    auto& pos = *reinterpret_cast<WINDOWPOS*>(lParam);
                    const RECT m = BackendOf(window).SaverMonitor();
                    pos.x = m.left;
                    pos.y = m.top;
                    pos.cx = m.right - m.left;
                    pos.cy = m.bottom - m.top;
                    pos.flags &= ~UINT(SWP_NOMOVE | SWP_NOSIZE);
                }
                handled = false;
                break;
            case WM_DISPLAYCHANGE:
                if (form->Role == frScreenSaver) BackendOf(window).DisplayChanged(window);
                handled = false;
                break;
            case WM_DPICHANGED:
                // Dragged onto a monitor of another DPI: the system's
                // suggested place, the design scaled anew. The saver keeps
                // its monitor's physical pixels.
                if (form->Role != frScreenSaver) {
                    const UINT dpi = HIWORD(wParam);
                    const RECT& to = *reinterpret_cast<const RECT*>(lParam);
                    SetPropW(window, kFormDpi, reinterpret_cast<HANDLE>(UINT_PTR(dpi)));
                    SetWindowPos(window, nullptr, to.left, to.top, to.right - to.left, to.bottom - to.top,
                                 SWP_NOZORDER | SWP_NOACTIVATE);
                    ScaleControls(*form, dpi);
                    InvalidateRect(window, nullptr, TRUE);
                } else {
                    handled = false;
                }
                break;
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
            case WM_MBUTTONDOWN: {
                const TMouseButton b = msg == WM_RBUTTONDOWN ? mbRight : msg == WM_MBUTTONDOWN ? mbMiddle : mbLeft;
                form->DeliverMouseDown(b, Shift(), short(LOWORD(lParam)), short(HIWORD(lParam)));
                break;
            }
            case WM_MOUSEMOVE: form->DeliverMouseMove(Shift(), short(LOWORD(lParam)), short(HIWORD(lParam))); break;
            case WM_SYSCOMMAND:
            case WM_CLOSE: {
                // Through the form's dispatcher: what it does not handle goes
                // on to DefWindowProc (its default handler).
                TMessage message{msg, wParam, lParam, 0};
                form->Dispatch(message);
                result = message.Result;
                break;
            }
            case WM_COMMAND:
            case WM_HSCROLL:
            case WM_VSCROLL: {
                HWND child = reinterpret_cast<HWND>(lParam);
                if (TControl* control = ControlOf(child))
                    if (ControlPeer* peer = PeerFor(*control)) peer->Notify(*control, child, wParam, lParam);
                break;
            }
            case WM_CTLCOLORSTATIC:
            case WM_CTLCOLORBTN:
            case WM_CTLCOLOREDIT: {
                HWND child = reinterpret_cast<HWND>(lParam);
                TControl* control = ControlOf(child);
                ControlPeer* peer = control ? PeerFor(*control) : nullptr;
                HBRUSH brush = peer ? peer->Colours(*control, reinterpret_cast<HDC>(wParam)) : nullptr;
                if (brush)
                    result = reinterpret_cast<LRESULT>(brush);
                else
                    handled = false;
                break;
            }
            case WM_DRAWITEM: {
                const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
                if (TControl* control = ControlOf(item.hwndItem))
                    if (ControlPeer* peer = PeerFor(*control)) peer->Draw(*control, item);
                result = TRUE;
                break;
            }
            default: handled = false;
        }
    });
    return handled ? result : DefWindowProcW(window, msg, wParam, lParam);
}

void RegisterFormClass(HINSTANCE instance, const std::wstring& name) {
    WNDCLASSEXW wc{};
    if (GetClassInfoExW(instance, name.c_str(), &wc)) return;
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = FormProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    wc.lpszClassName = name.c_str();
    RegisterClassExW(&wc);
}

// The dialog keys of a dialog go to the object model (its tab order, default
// and cancel buttons, accelerators); true when one was used.
bool RouteDialogKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    TForm* form = root ? FormOfWindow(root) : nullptr;
    if (!form || form->Role == frScreenSaver) return false;
    const bool alt = msg.message == WM_SYSKEYDOWN;
    if (!IsDialogKey(msg.wParam, alt)) return false;
    if (TControl* focused = ControlOf(GetFocus())) form->SetActiveControl(focused);
    // A control may keep them natively (an open drop-down list).
    if (TControl* active = form->ActiveControl(); active && active->Peer)
        if (ControlPeer* peer = PeerFor(*active); peer && peer->KeepsDialogKeys(WindowOf(*active))) return false;
    // What the form does not use is translated and dispatched as usual.
    return form->DeliverKeyDown(WORD(msg.wParam), alt ? ssAlt : Shift());
}

}  // namespace

Win32Backend::Win32Backend(HINSTANCE instance, std::optional<CopyOrders> orders)
    : instance_(instance), orders_(orders) {
    // A copy whose first copy is already gone ends at its first turn.
    if (orders_) firstCopy_ = OpenProcess(SYNCHRONIZE, FALSE, orders_->firstProcess);
}

Win32Backend::~Win32Backend() {
    if (firstCopy_) CloseHandle(firstCopy_);
}

RECT Win32Backend::SaverMonitor() const { return orders_ ? orders_->monitor : PrimaryMonitor(); }

// The screen of the saver is the monitor its window covers.
int Win32Backend::ScreenWidth() {
    const RECT m = SaverMonitor();
    return m.right - m.left;
}
int Win32Backend::ScreenHeight() {
    const RECT m = SaverMonitor();
    return m.bottom - m.top;
}

void Win32Backend::DisplayChanged(HWND saver) {
    if (orders_) return;  // the first copy replaces this one
    companions_.EndAll();
    const RECT m = SaverMonitor();
    if (IsZoomed(saver))
        SetWindowPos(saver, nullptr, m.left, m.top, m.right - m.left, m.bottom - m.top, SWP_NOZORDER | SWP_NOACTIVATE);
    companions_.Start(Monitors());
    SetForegroundWindow(saver);
}

std::uint64_t Win32Backend::MonotonicMs() { return GetTickCount64(); }
SYSTEMTIME Win32Backend::LocalTime() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return t;
}
SYSTEMTIME Win32Backend::UtcTime() {
    SYSTEMTIME t;
    GetSystemTime(&t);
    return t;
}
bool Win32Backend::WindowOfClassExists(const std::string& className) {
    return FindWindowW(Wide(className).c_str(), nullptr) != nullptr;
}
bool Win32Backend::ClaimName(const std::string& name) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, Wide(name).c_str());  // held until the process ends
    return !mutex || GetLastError() != ERROR_ALREADY_EXISTS;
}
void Win32Backend::SetCursorVisible(bool) {}
bool Win32Backend::SetIdlePriority() { return SetPriorityClass(GetCurrentProcess(), IDLE_PRIORITY_CLASS) != 0; }

int Win32Backend::MessageBox(const std::string& text, const std::string& caption, UINT flags) {
    HWND owner = GetActiveWindow();
    return MessageBoxW(owner, Wide(text).c_str(), Wide(caption).c_str(), flags);
}

bool Win32Backend::WaitForEvents(std::optional<std::uint64_t> timeoutMs) {
    // One thread timer for the earliest deadline that cannot wait; Windows
    // delivers it no sooner than USER_TIMER_MINIMUM (10 ms).
    if (timeoutMs) {
        const UINT wait = UINT(std::min<std::uint64_t>(*timeoutMs, 0x7FFFFFFF));
        timer_ = SetTimer(nullptr, timer_, std::max<UINT>(wait, USER_TIMER_MINIMUM), nullptr);
    } else if (timer_) {
        KillTimer(nullptr, timer_);
        timer_ = 0;
    }
    // The saver's other copies are watched with the messages: one that ends
    // ends this one.
    if (orders_ && !firstCopy_) {
        Application.Terminate();
        return false;
    }
    const HANDLE* watched = orders_ ? &firstCopy_ : companions_.Processes().data();
    const DWORD count = orders_ ? 1 : DWORD(companions_.Processes().size());
    MSG msg;
    if (count != 0) {
        const DWORD woke = MsgWaitForMultipleObjectsEx(count, watched, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woke < WAIT_OBJECT_0 + count) {
            Application.Terminate();
            return false;
        }
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return true;
        if (msg.message == WM_QUIT) {
            Application.Terminate();
            return false;
        }
    } else if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
        Application.Terminate();
        return false;
    }
    if (msg.message == WM_TIMER && msg.hwnd == nullptr) return true;  // the schedule fires in the loop
    if (RouteDialogKey(msg)) return true;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
}

void Win32Backend::RunModalLoop(TForm& form) {
    HWND owner = nullptr;
    if (auto* ownerControl = dynamic_cast<TControl*>(form.Owner()); ownerControl && ownerControl->Peer)
        owner = WindowOf(*ownerControl);
    if (owner) EnableWindow(owner, FALSE);
    EventLoop::RunModalLoop(form);
    if (owner) {
        EnableWindow(owner, TRUE);
        SetForegroundWindow(owner);
    }
}

void Win32Backend::WakeUp() { PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0); }

void Win32Backend::FormShown(TForm& form) {
    HWND window = WindowOf(form);
    if (!window) {
        const std::wstring cls = Wide(form.ClassName());
        RegisterFormClass(instance_, cls);
        const bool borderless = form.BorderStyle == bsNone;
        DWORD style = borderless ? WS_POPUP : WS_CAPTION | WS_SYSMENU;
        if (!borderless && form.MinimizeIcon) style |= WS_MINIMIZEBOX;
        const DWORD ex = (form.FormStyle == fsStayOnTop ? WS_EX_TOPMOST : 0) | (borderless ? 0 : WS_EX_DLGMODALFRAME);
        SIZE size = WindowSizeFor(form.Width(), form.Height(), style, ex, kDesignDpi);
        int w = size.cx, h = size.cy;
        int x = form.Left(), y = form.Top();
        const RECT monitor = SaverMonitor();
        // A form maximised from the start is made at its maximised place, so
        // the window never shows at its design size.
        const bool maximised = form.WindowState() == wsMaximized;
        if (maximised) style |= WS_MAXIMIZE;
        if (maximised && borderless) {
            w = ScreenWidth();
            h = ScreenHeight();
        }
        switch (form.Position) {
            case poDefault:
            case poDefaultPosOnly:
                // The place the system chooses; a popup has none, so it
                // starts at its monitor's origin.
                x = borderless ? int(monitor.left) : CW_USEDEFAULT;
                y = borderless ? int(monitor.top) : CW_USEDEFAULT;
                break;
            case poScreenCenter:
                x = (ScreenWidth() - w) / 2;
                y = (ScreenHeight() - h) / 2;
                break;
            case poDesigned: break;
        }
        HWND owner = nullptr;
        if (auto* ownerControl = dynamic_cast<TControl*>(form.Owner()); ownerControl && ownerControl->Peer)
            owner = WindowOf(*ownerControl);
        // The control of the owner that has the focus opened this form: it
        // gets the focus back when this form is hidden.
        HWND opener = owner ? GetFocus() : nullptr;
        window = CreateWindowExW(ex, cls.c_str(), Wide(Shown(form.Caption())).c_str(), style, x, y, w, h, owner,
                                 nullptr, instance_, nullptr);
        SetPropW(window, kBackend, this);
        if (opener && IsChild(owner, opener)) SetPropW(window, kOpener, opener);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&form));
        form.Peer = window;
        // A form of ours is designed at 96 DPI and scaled to the DPI of the
        // monitor it opens on; the saver draws at physical pixels.
        const UINT dpi = form.Role == frScreenSaver ? kDesignDpi : DpiOfWindow(window);
        SetPropW(window, kFormDpi, reinterpret_cast<HANDLE>(UINT_PTR(dpi)));
        if (dpi != kDesignDpi && !maximised) {
            size = WindowSizeFor(Scaled(form.Width(), dpi), Scaled(form.Height(), dpi), style, ex, dpi);
            SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        BuildControls(form, window, dpi);
    }
    ShowWindow(window, ShowCommandFor(form));
    UpdateWindow(window);
    // The first saver covers the other monitors once its own window shows
    // and stays the active one; a further copy lets it take the activation
    // back.
    if (form.Role == frScreenSaver && orders_) {
        AllowSetForegroundWindow(orders_->firstProcess);
        return;
    }
    if (form.Role == frScreenSaver && !companionsStarted_) {
        companionsStarted_ = true;
        companions_.Start(Monitors());
    }
    SetForegroundWindow(window);
    if (TControl* active = form.ActiveControl(); active && active->Peer)
        SetFocus(WindowOf(*active));
    else
        SetFocus(window);
}

void Win32Backend::FormHidden(TForm& form) {
    HWND window = WindowOf(form);
    if (!window) return;
    ShowWindow(window, SW_HIDE);
    // The focus goes back to the control that opened the form, whatever the
    // system's activation did with it, and the owner's form knows it.
    HWND owner = GetWindow(window, GW_OWNER), opener = static_cast<HWND>(GetPropW(window, kOpener));
    if (!owner || !opener || !IsChild(owner, opener) || !IsWindowEnabled(owner)) return;
    SetForegroundWindow(owner);
    SetFocus(opener);
    SetPropW(owner, kKeptFocus, opener);
    if (TForm* ownerForm = FormOfWindow(owner); ownerForm && ControlOf(opener))
        ownerForm->SetActiveControl(ControlOf(opener));
}

void Win32Backend::ControlChanged(TControl& control) {
    if (!control.Peer) return;
    if (control.Parent()) {
        SyncControl(control);
        return;
    }
    auto& form = static_cast<TForm&>(control);
    SetWindowTextW(WindowOf(form), Wide(Shown(form.Caption())).c_str());
    if (IsWindowVisible(WindowOf(form))) {
        const bool zoomed = IsZoomed(WindowOf(form)), iconic = IsIconic(WindowOf(form));
        if (zoomed != (form.WindowState() == wsMaximized) || iconic != (form.WindowState() == wsMinimized))
            ShowWindow(WindowOf(form), ShowCommandFor(form));
    }
    // A form being hidden gives the focus away, never takes it.
    if (TControl* active = form.ActiveControl();
        form.Visible() && active && active->Peer && GetFocus() != WindowOf(*active))
        SetFocus(WindowOf(*active));
}

void Win32Backend::ControlDestroyed(TControl& control) {
    if (control.Parent() || !control.Peer) return;  // a form's window takes its controls with it
    HWND window = WindowOf(control);
    std::vector<TControl*> stack{&control};
    while (!stack.empty()) {
        TControl* c = stack.back();
        stack.pop_back();
        c->Peer = nullptr;
        for (TControl* child : c->Controls()) stack.push_back(child);
    }
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    RemovePropW(window, kKeptFocus);
    RemovePropW(window, kOpener);
    RemovePropW(window, kBackend);
    DestroyWindow(window);
}

void Win32Backend::ImageChanged(TImage& image) {
    TControl* parent = image.Parent();
    if (!parent || !parent->Peer) return;
    if (parent->Parent()) {
        if (image.Peer) InvalidateRect(WindowOf(image), nullptr, FALSE);
        return;
    }
    // A picture on the form: shown at once, one DIB copy a frame.
    PresentOnForm(image, nullptr);
}

std::unique_ptr<PresentTarget> Win32Backend::MakePresentTarget(TImage& image, int width, int height) {
    if (!image.Visible() || !image.OnForm()) return nullptr;
    return std::make_unique<FormPicture>(image, width, height);
}

void Win32Backend::DefaultHandler(TForm& form, TMessage& message) {
    message.Result = form.Peer ? DefWindowProcW(WindowOf(form), message.Msg, message.WParam, message.LParam) : 0;
}

}  // namespace lumaris::platform::win32
