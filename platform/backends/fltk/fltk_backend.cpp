#include "platform/backends/fltk/fltk_backend.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/application.h"
#include "platform/backends/fltk/fltk_controls.h"
#include "platform/backends/fltk/toolkit_options.h"
#include "platform/xlib/x_errors.h"
#include "platform/xlib/x_image_pixels.h"
#include "platform/xlib/x_presenter.h"
#include "platform/form.h"
#include "platform/form_pictures.h"
#include "platform/image.h"
#include "platform/posix/stderr_message.h"

namespace lumaris::platform::fltk {
namespace {

WORD VirtualKey(int flKey) {
    if (flKey >= 'a' && flKey <= 'z') return WORD(flKey - 'a' + 'A');
    if (flKey >= 0x20 && flKey < 0x7F) return WORD(flKey);
    switch (flKey) {
        case FL_Tab: return VK_TAB;
        case FL_Enter:
        case FL_KP_Enter: return VK_RETURN;
        case FL_Escape: return VK_ESCAPE;
        case FL_Left: return VK_LEFT;
        case FL_Up: return VK_UP;
        case FL_Right: return VK_RIGHT;
        case FL_Down: return VK_DOWN;
        default: return WORD(flKey & 0xFF);
    }
}

bool IsAltF4() { return Fl::event_key() == FL_F + 4 && (Fl::event_state() & FL_ALT); }

TShiftState Shift() {
    TShiftState s = 0;
    const int state = Fl::event_state();
    if (state & FL_SHIFT) s |= ssShift;
    if (state & FL_ALT) s |= ssAlt;
    if (state & FL_CTRL) s |= ssCtrl;
    if (state & FL_BUTTON1) s |= ssLeft;
    if (state & FL_BUTTON3) s |= ssRight;
    if (state & FL_BUTTON2) s |= ssMiddle;
    return s;
}

// A form's native window. The saver takes all input itself and paints its
// pictures; a dialog leaves input to its widgets and handles only the dialog
// keys nobody used.
class FormWindow : public Fl_Window {
public:
    FormWindow(TForm& form, int x, int y, int w, int h) : Fl_Window(x, y, w, h), form_(form) {
        callback([](Fl_Widget*, void* f) { static_cast<TForm*>(f)->Perform(WM_SYSCOMMAND, SC_CLOSE, 0); }, &form_);
    }

    void draw() override {
        xlib::PresentPictures(fl_display, fl_visual->visual, fl_visual->depth, fl_window, fl_gc, form_);
        TRect background[2];
        const uchar r = uchar(RedOf(form_.Color)), g = uchar(GreenOf(form_.Color)), b = uchar(BlueOf(form_.Color));
        for (int i = 0, n = UncoveredBackground(form_, w(), h(), background); i < n; ++i)
            fl_rectf(background[i].Left, background[i].Top, background[i].Width(), background[i].Height(), r, g, b);
        draw_children();
    }

    int handle(int event) override { return form_.Role == frScreenSaver ? HandleAll(event) : HandleDialog(event); }

private:
    int HandleAll(int event) {
        switch (event) {
            case FL_FOCUS:
            case FL_UNFOCUS:
            case FL_ENTER:
            case FL_LEAVE: return 1;
            case FL_KEYDOWN:
            case FL_SHORTCUT:
                // A key the form does not use gets the system's default
                // handling: under the saver's grab no window manager sees
                // Alt+F4, so it becomes the close request here.
                if (!form_.DeliverKeyDown(VirtualKey(Fl::event_key()), Shift()) && IsAltF4())
                    form_.Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
                return 1;
            case FL_PUSH: {
                const int b = Fl::event_button();
                form_.DeliverMouseDown(b == FL_RIGHT_MOUSE    ? mbRight
                                       : b == FL_MIDDLE_MOUSE ? mbMiddle
                                                              : mbLeft,
                                       Shift(), Fl::event_x(), Fl::event_y());
                return 1;
            }
            case FL_MOVE:
            case FL_DRAG: form_.DeliverMouseMove(Shift(), Fl::event_x(), Fl::event_y()); return 1;
            default: return Fl_Window::handle(event);
        }
    }

    int HandleDialog(int event) {
        // Tab, Shift+Tab and the arrows that no widget used follow the object
        // model (its tab stops, its radio groups), never FLTK's own navigation.
        if (event == FL_KEYBOARD && fltk::IsNavigationKey(Fl::event_key())) {
            TakeFocusedControl();
            form_.DeliverKeyDown(VirtualKey(Fl::event_key()), Shift());
            return 1;
        }
        // Enter and Esc that the focused widget left unused are the dialog's,
        // before any widget's shortcut: Esc never closes a window by itself.
        if (event == FL_SHORTCUT) {
            const int key = Fl::event_key();
            if (IsAltF4()) {  // no window manager may be there to do it
                form_.Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
                return 1;
            }
            if (key == FL_Enter || key == FL_KP_Enter || key == FL_Escape) {
                // The focused widget tells which button Enter presses.
                TakeFocusedControl();
                form_.DeliverKeyDown(VirtualKey(key), Shift());
                return 1;
            }
        }
        return Fl_Window::handle(event);
    }

    // The widget FLTK has focused (by a click) becomes the form's active control.
    void TakeFocusedControl() {
        if (TControl* focused = fltk::ControlOf(Fl::focus()); focused && Fl::focus()->window() == this)
            form_.SetActiveControl(focused);
    }

    TForm& form_;
};

// The border icons a dialog offers, as Motif window-manager hints: a move
// and a close box, and the minimise box where the form asks for it.
void SetBorderIcons(Window xid, const TForm& form) {
    enum : long { kFunctions = 1, kDecorations = 2 };
    enum : long { kFuncMove = 4, kFuncMinimize = 8, kFuncClose = 32 };
    enum : long { kDecorBorder = 2, kDecorTitle = 8, kDecorMenu = 16, kDecorMinimize = 32 };
    long hints[5] = {kFunctions | kDecorations, kFuncMove | kFuncClose, kDecorBorder | kDecorTitle | kDecorMenu, 0, 0};
    if (form.MinimizeIcon) {
        hints[1] |= kFuncMinimize;
        hints[2] |= kDecorMinimize;
    }
    const Atom atom = XInternAtom(fl_display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(fl_display, xid, atom, atom, 32, PropModeReplace, reinterpret_cast<unsigned char*>(hints), 5);
}

// A full-screen saver holds the keyboard and the pointer while it is shown,
// so that input reaches it whatever a window manager does with the focus.
// Another client may hold a grab for a moment (a menu, the window manager):
// try again for a while.
void GrabInput(Window xid) {
    bool keyboard = false, pointer = false;
    for (int attempt = 0; attempt < 100 && !(keyboard && pointer); ++attempt) {
        if (attempt) {
            XSync(fl_display, False);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!keyboard)
            keyboard = XGrabKeyboard(fl_display, xid, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
        if (!pointer)
            pointer = XGrabPointer(fl_display, xid, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                   GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
    }
    if (!keyboard || !pointer)
        std::fprintf(stderr, "lumaris: could not grab the %s; input may not reach the saver\n",
                     keyboard  ? "pointer"
                     : pointer ? "keyboard"
                               : "keyboard and the pointer");
}

void ReleaseInput() {
    XUngrabKeyboard(fl_display, CurrentTime);
    XUngrabPointer(fl_display, CurrentTime);
    XFlush(fl_display);
}

FormWindow* WindowOf(TControl& control) { return static_cast<FormWindow*>(control.Peer); }

void SendNetWmState(Window xid, const char* stateName) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = xid;
    ev.xclient.message_type = XInternAtom(fl_display, "_NET_WM_STATE", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = 1;  // add
    ev.xclient.data.l[1] = long(XInternAtom(fl_display, stateName, False));
    ev.xclient.data.l[3] = 1;
    XSendEvent(fl_display, RootWindow(fl_display, fl_screen), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &ev);
}

bool HasClass(Window w, const std::string& className) {
    XClassHint hint{};
    if (!XGetClassHint(fl_display, w, &hint)) return false;
    const bool match = (hint.res_class && className == hint.res_class) || (hint.res_name && className == hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    if (hint.res_name) XFree(hint.res_name);
    return match;
}

// Top-level windows and, below window-manager frames, their first level.
bool FindClass(Window parent, const std::string& className, int depth) {
    Window root, parentOut, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(fl_display, parent, &root, &parentOut, &children, &count)) return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i)
        found = HasClass(children[i], className) || (depth > 0 && FindClass(children[i], className, depth - 1));
    if (children) XFree(children);
    return found;
}

// Controls outlive nothing of their window: clear their links before it goes.
void ForgetPeers(TControl& control) {
    control.Peer = nullptr;
    for (TControl* child : control.Controls()) ForgetPeers(*child);
}

}  // namespace

FltkBackend::FltkBackend() = default;
FltkBackend::~FltkBackend() {
    // The pictures, and with them their segments on it, are gone by now.
    if (pictures_) XCloseDisplay(pictures_);
}

void FltkBackend::EnsureDisplay() {
    if (fl_display) return;
    ReadToolkitOptions();  // before the toolkit draws and reads them itself
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        displayFailed_ = true;
        const char* name = std::getenv("DISPLAY");
        throw std::runtime_error(std::string("cannot open the X display \"") + (name ? name : "") +
                                 "\"; the saver and its settings need a desktop");
    }
    fl_open_display(display);
    // Ours rather than FLTK's handlers: no X error is fatal, a window of ours
    // destroyed by another client ends the program cleanly, and a lost
    // server ends it at once instead of in exit handlers that wait on it.
    xlib::InstallXErrorHandlers(
        display, "lumaris",
        [] {
            std::fprintf(stderr, "lumaris: its window was destroyed by another client; ending\n");
            std::fflush(stderr);
            _exit(0);
        },
        1);
    Fl::add_system_handler(
        [](void* event, void*) {
            xlib::XImagePixels::OnEvent(*static_cast<XEvent*>(event));
            xlib::NoteDestroyed(*static_cast<XEvent*>(event));
            return 0;
        },
        nullptr);
    fltk::InstallFonts();
    fl_message_font(fltk::FontFor(TFont{}), 12);
}

int FltkBackend::ScreenWidth() {
    EnsureDisplay();
    int x, y, w, h;
    Fl::screen_xywh(x, y, w, h, 0);
    return w;
}

int FltkBackend::ScreenHeight() {
    EnsureDisplay();
    int x, y, w, h;
    Fl::screen_xywh(x, y, w, h, 0);
    return h;
}

// A handler may write a picture the server is still reading.
void FltkBackend::BeforeTimers() { xlib::XImagePixels::WaitUntilAllRead(); }

bool FltkBackend::WaitForEvents(std::optional<std::uint64_t> timeoutMs) {
    if (timeoutMs)
        Fl::wait(double(*timeoutMs) / 1000.0);
    else
        Fl::wait();
    return true;
}

void FltkBackend::FormShown(TForm& form) {
    EnsureDisplay();
    for (TControl* child : form.Controls()) {
        std::string why;
        if (child->AsImage() && child->Visible() &&
            !xlib::VisualTakesPixels(fl_display, fl_visual->visual, fl_visual->depth, why))
            throw std::runtime_error(why);
    }
    FormWindow* win = WindowOf(form);
    if (!win) {
        int x, y, w, h;
        Fl::screen_xywh(x, y, w, h, 0);
        const bool full = form.WindowState() == wsMaximized;
        win = full ? new FormWindow(form, x, y, w, h) : new FormWindow(form, 0, 0, form.Width(), form.Height());
        fltk::BuildWidgets(form);
        win->end();
        form.Peer = win;
        win->copy_label(fltk::Shown(form.Caption()).c_str());
        win->xclass(form.ClassName());
        win->color(fl_rgb_color(uchar(RedOf(form.Color)), uchar(GreenOf(form.Color)), uchar(BlueOf(form.Color))));
        if (form.BorderStyle == bsNone) win->border(0);
        if (full) win->fullscreen();
        if (form.Modal()) {
            win->set_modal();
            // Over the window that opened it.
            if (auto* owner = dynamic_cast<TControl*>(form.Owner()); owner && owner->Peer) {
                auto* parent = static_cast<Fl_Window*>(owner->Peer);
                win->position(parent->x() + (parent->w() - win->w()) / 2, parent->y() + (parent->h() - win->h()) / 2);
            }
        } else if (!full) {
            win->position((w - win->w()) / 2 + x, (h - win->h()) / 3 + y);
        }
        win->cursor(cursorVisible_ ? FL_CURSOR_DEFAULT : FL_CURSOR_NONE);
    }
    win->show();
    xlib::WatchWindow(fl_xid(win));
    // FLTK leaves class and name off override-redirect windows (full screen
    // without a window manager); the single-instance test needs the class.
    XClassHint hint{const_cast<char*>(form.ClassName()), const_cast<char*>(form.ClassName())};
    XSetClassHint(fl_display, fl_xid(win), &hint);
    XStoreName(fl_display, fl_xid(win), fltk::Shown(form.Caption()).c_str());
    if (form.BorderStyle == bsDialog) SetBorderIcons(fl_xid(win), form);
    if (form.FormStyle == fsStayOnTop) {
        SendNetWmState(fl_xid(win), "_NET_WM_STATE_ABOVE");
        XRaiseWindow(fl_display, fl_xid(win));
    }
    if (TControl* active = form.ActiveControl(); active && active->Peer)
        static_cast<Fl_Widget*>(active->Peer)->take_focus();
    if (form.Role == frScreenSaver && grabbing_ != win) {
        GrabInput(fl_xid(win));
        grabbing_ = win;
    }
    XFlush(fl_display);
}

void FltkBackend::FormHidden(TForm& form) {
    FormWindow* win = WindowOf(form);
    if (!win) return;
    if (grabbing_ == win) {
        ReleaseInput();
        grabbing_ = nullptr;
    }
    PutsReadBeforeWindowGoes();
    if (win->shown()) xlib::UnwatchWindow(fl_xid(win));
    win->hide();
}

void FltkBackend::ControlChanged(TControl& control) {
    if (!control.Peer) return;
    auto* form = dynamic_cast<TForm*>(&control);
    if (!form) {
        fltk::SyncWidget(control);
        return;
    }
    FormWindow* win = WindowOf(control);
    win->copy_label(fltk::Shown(form->Caption()).c_str());
    if (form->WindowState() == wsMaximized && !win->fullscreen_active()) win->fullscreen();
    if (TControl* active = form->ActiveControl(); active && active->Peer && Fl::focus() != active->Peer)
        static_cast<Fl_Widget*>(active->Peer)->take_focus();
}

void FltkBackend::ControlDestroyed(TControl& control) {
    // A form's window goes with its widgets; controls' widgets are the window's.
    if (!dynamic_cast<TForm*>(&control) || !control.Peer) return;
    FormWindow* win = WindowOf(control);
    if (grabbing_ == win) {
        ReleaseInput();
        grabbing_ = nullptr;
    }
    ForgetPeers(control);
    PutsReadBeforeWindowGoes();
    if (win->shown()) xlib::UnwatchWindow(fl_xid(win));
    win->hide();
    delete win;
}

namespace {

void RedrawWindowOf(const TImage& image) {
    TControl* parent = image.Parent();
    if (image.Visible() && parent && parent->Peer) WindowOf(*parent)->redraw();
}

// A frame's parts are shown at once, as the window's drawing would show
// them; a window that waits to be drawn anyway (exposed, new) is drawn whole.
class FormWindowParts : public xlib::XDestination {
public:
    bool PartsGoTo(const TImage& image, Drawable& drawable, GC& gc) override {
        TControl* parent = image.Parent();
        FormWindow* win = image.Visible() && parent && parent->Peer && !parent->Parent() ? WindowOf(*parent) : nullptr;
        if (!win || !win->shown() || win->damage()) return false;
        // A GC of its own: FLTK's carries the clip of its last drawing.
        static GC partsGc = XCreateGC(fl_display, fl_xid(win), 0, nullptr);
        drawable = fl_xid(win);
        gc = partsGc;
        return true;
    }
    void ShowWhole(const TImage& image) override { RedrawWindowOf(image); }
};

}  // namespace

std::unique_ptr<PresentTarget> FltkBackend::MakePresentTarget(TImage& image, int width, int height) {
    if (!image.Visible() || !image.OnForm()) return nullptr;
    EnsureDisplay();
    if (!partsGoTo_) {
        partsGoTo_ = std::make_unique<FormWindowParts>();
        // FLTK's connection wakes its loop for every event: on it, the
        // server's word that a frame's puts are read would come a moment
        // after them and wake the saver a second time a frame.
        pictures_ = XOpenDisplay(DisplayString(fl_display));
    }
    if (pictures_)
        return xlib::TargetFor(image, *partsGoTo_, pictures_, fl_visual->visual, fl_visual->depth, width, height, true);
    return xlib::TargetFor(image, *partsGoTo_, fl_display, fl_visual->visual, fl_visual->depth, width, height);
}

void FltkBackend::PutsReadBeforeWindowGoes() {
    // Requests of two connections may be taken in either order: a put on
    // the pictures' connection still unread would find the window gone,
    // which is how another client destroying it shows.
    if (pictures_) xlib::XImagePixels::WaitUntilAllRead();
}

void FltkBackend::ImageChanged(TImage& image) { RedrawWindowOf(image); }

int FltkBackend::MessageBox(const std::string& text, const std::string& caption, UINT flags) {
    if (!displayFailed_) {
        try {
            EnsureDisplay();
        } catch (const std::runtime_error&) {
        }
    }
    if (displayFailed_) return posix::MessageOnStderr("lumaris", text, caption);  // nowhere to show it
    // With a colour map (an 8-bit display) the box's text comes out as black
    // bars: it is said on stderr instead of being drawn unreadable.
    if (fl_visual->c_class != TrueColor && fl_visual->c_class != DirectColor) {
        std::fprintf(stderr, "lumaris: %s: %s (the %d-bit display without true colour cannot show a message box)\n",
                     caption.c_str(), text.c_str(), fl_visual->depth);
        return IDOK;
    }
    fl_close = "OK";  // the boxes ask for an OK button
    fl_message_title(caption.c_str());
    if (flags & MB_ICONERROR)
        fl_alert("%s", text.c_str());
    else
        fl_message("%s", text.c_str());
    return IDOK;
}

bool FltkBackend::WindowOfClassExists(const std::string& className) {
    EnsureDisplay();
    return FindClass(RootWindow(fl_display, fl_screen), className, 1);
}

void FltkBackend::SetCursorVisible(bool visible) {
    cursorVisible_ = visible;
    for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
        w->cursor(visible ? FL_CURSOR_DEFAULT : FL_CURSOR_NONE);
}

}  // namespace lumaris::platform::fltk
