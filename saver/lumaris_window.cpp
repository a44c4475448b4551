#include "saver/lumaris_window.h"

#include <algorithm>

#include "platform/model/screen.h"
#include "platform/base/winapi.h"
#include "saver/saver_reading.h"
#include "scene/random_sources.h"

TLumarisWindow* LumarisWindow = nullptr;

namespace {
constexpr int kMoveThreshold = 50;
// The largest value of the counter; the tick after it gives 1, so wrapping never produces 0.
constexpr std::int32_t kTickWrap = 1000000;
}  // namespace

TLumarisWindow::TLumarisWindow(TComponent* owner) : TLumarisScene(owner) {
    Name = "LumarisWindow";
    SetCaption("LumarisWindow");
    BorderStyle = bsNone;
    FormStyle = fsStayOnTop;
    Color = clBlack;
    KeyPreview = true;
    Role = frScreenSaver;
    SetClientSize(427, 273);

    Image1 = MakePicture("Image1", true);
    Timer1 = MakeTimer("Timer1", 500, [this](TObject* s) { Timer1Timer(s); });
    Image2 = MakePicture("Image2", false);
    RandTimer = MakeTimer("RandTimer", 1, nullptr);
    RandTimer->Tag = 1;
    // Only frames read the counter, so its ticks need no wake-ups of their
    // own: they are counted in runs, as if each had come alone.
    RandTimer->SetCoalesced(true);
    RandTimer->OnOwedTicks = [this](TObject*, std::uint64_t count) { AdvanceTickCounter(count); };

    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnDestroy = [this](TObject* s) { FormDestroy(s); };
    OnKeyDown = [this](TObject* s, WORD& key, TShiftState sh) { FormKeyDown(s, key, sh); };
    OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { FormMouseDown(s, b, sh, x, y); };
    OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { FormMouseMove(s, sh, x, y); };
}

// A picture at the window's origin whose mouse events go to the form's handlers.
TImage* TLumarisWindow::MakePicture(const char* name, bool visible) {
    TImage* image = new TImage(this);
    image->Name = name;
    image->SetVisible(visible);
    image->SetParent(this);
    image->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        FormMouseDown(s, b, sh, x, y);
    };
    image->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { FormMouseMove(s, sh, x, y); };
    return image;
}

// A timer as the resource declares it: disabled until the window enables it.
TTimer* TLumarisWindow::MakeTimer(const char* name, std::uint32_t interval, TNotifyEvent onTimer) {
    TTimer* timer = new TTimer(this);
    timer->Name = name;
    timer->SetEnabled(false);
    timer->SetInterval(interval);
    timer->OnTimer = std::move(onTimer);
    return timer;
}

// The global pointer never outlives its window.
TLumarisWindow::~TLumarisWindow() {
    // The test matters when another window is destroyed: the global then keeps pointing to its
    // own.
    if (LumarisWindow == this) LumarisWindow = nullptr;
}

void TLumarisWindow::FormCreate(TObject*) {
    ShowCursor(false);
    SetPriorityClass(GetCurrentProcess(), IDLE_PRIORITY_CLASS);

    PlaneX = PlaneY = PlaneDX = PlaneDY = 0;
    PlaneDir = 0;
    PlaneActive = false;
    std::fill(std::begin(Glints), std::end(Glints), TGlint{});
    std::fill(std::begin(Stars), std::end(Stars), TStar{});
    std::fill(std::begin(Gulls), std::end(Gulls), TGull{});

    // This also replaces Timer1's interval of 500 with the stored one, so it comes before the
    // timer is enabled.
    lumaris::saver::LoadSaverSettings(*this);

    SetWindowState(wsMaximized);

    LastMouseX = 0;
    LastMouseY = 0;
    MouseSeen = false;
    WaveDensity = 0;

    lumaris::scene::SeedRealSourceFromSystemTime();

    Image1->SetWidth(Screen.Width());
    Image1->SetHeight(Screen.Height());
    Image2->SetWidth(Image1->Width());
    Image2->SetHeight(Image1->Height());

    // Enabled last, so that no frame is drawn before the settings are loaded and both pictures
    // have the screen's size.
    Timer1->SetEnabled(true);
    RandTimer->SetEnabled(true);
}

void TLumarisWindow::FormDestroy(TObject*) {
    // Balances the hiding of the cursor in FormCreate.
    ShowCursor(true);
    RandTimer->SetEnabled(false);
    if (LumarisWindow) LumarisWindow->SetWindowState(wsNormal);
}

void TLumarisWindow::StopSaver() {
    SetWindowState(wsNormal);
    Application.Terminate();
}

void TLumarisWindow::FormKeyDown(TObject*, WORD&, TShiftState) {
    if (StopOnKey) StopSaver();
}

void TLumarisWindow::FormMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    if (StopOnClick) StopSaver();
}

void TLumarisWindow::FormMouseMove(TObject*, TShiftState, int X, int Y) {
    if (!StopOnMove) return;
    // Distances in 64 bits: any two int positions subtract without overflow.
    const std::int64_t lastX = LastMouseX, lastY = LastMouseY;
    // The first event only records its position: the zeros set by FormCreate are no real pointer
    // position, and measuring from them could stop the saver at once.
    if (!MouseSeen) {
        MouseSeen = true;
    } else if (lastX > X) {
        if (lastX - X > kMoveThreshold) StopSaver();
    } else if (lastX < X) {
        if (X - lastX > kMoveThreshold) StopSaver();
    } else if (lastY > Y) {
        if (lastY - Y > kMoveThreshold) StopSaver();
    } else if (lastY < Y) {
        if (Y - lastY > kMoveThreshold) StopSaver();
    }
    // Stored on every event, so distance is measured from the previous event, not from the start.
    // With X unchanged, Y going from 100 to 150 keeps the saver running, and to 151 stops it.
    LastMouseX = X;
    LastMouseY = Y;
}

void TLumarisWindow::Timer1Timer(TObject*) { RenderFrame(); }

// Gets the result by arithmetic instead of a loop, so a long run of owed ticks costs no more than
// one. From 999998, 5 ticks pass 999999 and 1000000 and end at 3: untilWrap is 2, and (5 - 2 - 1)
// % 1000000 + 1 is 3.
void TLumarisWindow::AdvanceTickCounter(std::uint64_t count) {
    if (count == 0) return;
    std::int64_t tag = RandTimer->Tag;
    if (tag >= kTickWrap) {  // the first tick restarts the count
        tag = 1;
        --count;
    }
    // The tag is below the wrap value here, so the difference is positive and fits the unsigned
    // type.
    const std::uint64_t untilWrap = std::uint64_t(kTickWrap - tag);
    if (count <= untilWrap) {
        RandTimer->Tag = std::int32_t(tag + std::int64_t(count));
        return;
    }
    // At the wrap value, each further tick steps through 1 .. kTickWrap again.
    RandTimer->Tag = std::int32_t((count - untilWrap - 1) % kTickWrap + 1);
}

void TLumarisWindow::Dispatch(TMessage& message) {
    // The low four bits of a WM_SYSCOMMAND's WParam are used by the system, so they are masked off
    // before comparing. Answering here keeps the request to start a screen saver from the form's
    // own handling.
    if (message.Msg == WM_SYSCOMMAND && (message.WParam & 0xFFF0) == SC_SCREENSAVE) {
        message.Result = 0;
        return;
    }
    TForm::Dispatch(message);
}
