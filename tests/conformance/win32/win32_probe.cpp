// The suite on the Win32 backend (lumaris.scr's) under Wine: input the
// probe sends itself with SendInput, as the system's input queue takes a
// device's; the close box's WM_CLOSE posted to the form's window; the
// window's pixels read back with GetPixel.
#include <cstdio>

#include "platform/model/application.h"
#include "platform/backends/win32/win32_backend.h"
#include "platform/model/form.h"
#include "platform/model/image.h"
#include "tests/conformance/conformance.h"

using namespace lumaris;

namespace {

HWND WindowOf(const TControl& control) { return static_cast<HWND>(control.Peer); }

void Send(INPUT input) { SendInput(1, &input, sizeof input); }

void SendKey(WORD key, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = flags;
    Send(input);
}

// A move to (x, y) of the screen, in the 0..65535 units of an absolute move.
void SendMouse(DWORD flags, int x, int y) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = LONG(x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1));
    input.mi.dy = LONG(y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1));
    input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
    Send(input);
}

class Win32Probe : public conformance::Probe {
public:
    Win32Probe() : backend(GetModuleHandleW(nullptr), std::nullopt) {}
    bool Ask(conformance::Outside what, std::string& why) override {
        using conformance::Outside;
        TForm* form = Application.MainForm();
        if (!form || !form->Peer) {
            why = "the form has no window";
            return false;
        }
        switch (what) {
            case Outside::Key:
                SendKey('A', 0);
                SendKey('A', KEYEVENTF_KEYUP);
                return true;
            case Outside::Click:
                SendMouse(MOUSEEVENTF_LEFTDOWN, 40, 30);
                SendMouse(MOUSEEVENTF_LEFTUP, 40, 30);
                return true;
            case Outside::Move:
                ++moves_;
                SendMouse(MOUSEEVENTF_MOVE, 60 + moves_, 50 + moves_);
                return true;
            case Outside::Close: PostMessageW(WindowOf(*form), WM_CLOSE, 0, 0); return true;
            case Outside::Resize: break;
        }
        why = "the saver's window covers its monitor and keeps its size; no new size starts the scene again";
        return false;
    }
    bool Resized() const override { return false; }
    // The saver's form closed ends the application.
    bool Finished() const override { return Application.Terminated(); }
    std::optional<std::vector<std::uint32_t>> Shown(TImage& picture, const std::vector<TPoint>& points) override {
        HWND window = WindowOf(*picture.Parent());
        HDC dc = GetDC(window);
        if (!dc) return std::nullopt;
        std::vector<std::uint32_t> pixels;
        for (const TPoint& p : points) {
            const COLORREF c = GetPixel(dc, p.x, p.y);
            pixels.push_back(std::uint32_t(GetRValue(c)) << 16 | std::uint32_t(GetGValue(c)) << 8 | GetBValue(c));
        }
        ReleaseDC(window, dc);
        return pixels;
    }
    platform::win32::Win32Backend backend;

private:
    int moves_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (conformance::ListOnly(argc, argv)) return 0;
    Win32Probe probe;
    const platform::TargetScope installed(probe.backend.AsTarget());
    return conformance::RunSuite(probe);
}
