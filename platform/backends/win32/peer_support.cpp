#include "platform/backends/win32/peer_support.h"

#include <map>

#include "platform/backends/win32/captions.h"
#include "platform/model/form.h"

namespace lumaris::platform::win32 {

const TForm& FormOf(const TControl& control) {
    const TControl* c = &control;
    while (c->Parent()) c = c->Parent();
    return static_cast<const TForm&>(*c);
}

HBRUSH BrushFor(TColor colour) {
    static std::map<TColor, HBRUSH> brushes;
    auto& brush = brushes[colour];
    if (!brush) brush = CreateSolidBrush(COLORREF(colour & 0xFFFFFF));
    return brush;
}

HWND Make(const wchar_t* windowClass, DWORD style, TControl& control, HWND form, const Box& box,
          const std::string& text) {
    HWND window = CreateWindowExW(0, windowClass, Wide(Shown(text)).c_str(), WS_CHILD | WS_CLIPSIBLINGS | style, box.x,
                                  box.y, box.w, box.h, form, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window) SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&control));
    return window;
}

BITMAPINFO DibOf(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

}  // namespace lumaris::platform::win32
