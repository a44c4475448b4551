#include "platform/backends/win32/box_peers.h"

#include "platform/backends/win32/peer_support.h"
#include "platform/model/controls.h"
#include "platform/model/form.h"
#include "platform/model/image.h"

namespace lumaris::platform::win32 {

HWND ImagePeer::Create(TControl& c, HWND form, const Box& box) {
    if (static_cast<TImage&>(c).OnForm()) return nullptr;  // the form's window paints it
    return Make(L"STATIC", SS_OWNERDRAW, c, form, box);
}

void ImagePeer::Draw(TControl& c, const DRAWITEMSTRUCT& item) {
    const TBitmap* picture = static_cast<TImage&>(c).Picture();
    if (!picture || picture->Width == 0) return;
    const BITMAPINFO info = DibOf(picture->Width, picture->Height);
    // Stretched to the window's size (scaled with the form), else at its own pixels.
    const bool stretch = static_cast<TImage&>(c).Stretch;
    const RECT& r = item.rcItem;
    StretchDIBits(item.hDC, 0, 0, stretch ? r.right - r.left : picture->Width,
                  stretch ? r.bottom - r.top : picture->Height, 0, 0, picture->Width, picture->Height,
                  picture->Pixels(), &info, DIB_RGB_COLORS, SRCCOPY);
}

HWND GroupBoxPeer::Create(TControl& c, HWND form, const Box& box) {
    return Make(L"BUTTON", BS_GROUPBOX, c, form, box, c.Caption());
}

HBRUSH GroupBoxPeer::Colours(TControl& c, HDC dc) {
    SetBkColor(dc, COLORREF(FormOf(c).Color & 0xFFFFFF));
    return BrushFor(FormOf(c).Color);
}

HWND PanelPeer::Create(TControl& c, HWND form, const Box& box) { return Make(L"STATIC", SS_OWNERDRAW, c, form, box); }

void PanelPeer::Draw(TControl& c, const DRAWITEMSTRUCT& item) {
    auto& panel = static_cast<TPanel&>(c);
    RECT r = item.rcItem;
    FillRect(item.hDC, &r, BrushFor(panel.Color));
    auto edge = [](TBevelCut cut) {
        return cut == bvRaised ? BDR_RAISEDOUTER : cut == bvLowered ? BDR_SUNKENOUTER : 0;
    };
    if (panel.BevelOuter != bvNone) DrawEdge(item.hDC, &r, UINT(edge(panel.BevelOuter)), BF_RECT | BF_ADJUST);
    if (panel.BevelInner != bvNone)
        DrawEdge(item.hDC, &r, UINT(panel.BevelInner == bvRaised ? BDR_RAISEDINNER : BDR_SUNKENINNER), BF_RECT);
}

}  // namespace lumaris::platform::win32
