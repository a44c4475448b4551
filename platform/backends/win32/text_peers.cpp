#include "platform/backends/win32/text_peers.h"

#include <algorithm>
#include <cstdlib>

#include "platform/backends/win32/captions.h"
#include "platform/backends/win32/dpi_scaling.h"
#include "platform/backends/win32/peer_support.h"
#include "platform/model/controls.h"
#include "platform/model/form.h"

namespace lumaris::platform::win32 {

const TFont& LabelPeer::FontOf(const TControl& c) const {
    auto& label = static_cast<const TLabel&>(c);
    return label.ParentFont ? FormOf(c).Font : label.Font;
}

HWND LabelPeer::Create(TControl& c, HWND form, const Box& box) {
    auto& label = static_cast<TLabel&>(c);
    DWORD style = label.Alignment == taCenter ? SS_CENTER : label.Alignment == taRightJustify ? SS_RIGHT : SS_LEFT;
    if (!label.WordWrap && label.Alignment == taLeftJustify) style = SS_LEFTNOWORDWRAP;
    return Make(L"STATIC", style, c, form, box, c.Caption());
}

// A label that sizes itself takes its caption's extent in the face the
// system selected (a word-wrapped one keeps its width and takes its
// lines' height). A fixed one keeps its box, but is never clipped: where
// the selected face is wider than the designed one, its window grows to
// the caption. A right-aligned label keeps its right edge, a centred
// fixed one its centre.
void LabelPeer::Fit(TControl& c, HWND window, const Box& box, UINT) {
    auto& label = static_cast<TLabel&>(c);
    const std::wstring text = Wide(Shown(c.Caption()));
    if (text.empty()) return;
    SIZE extent{};
    WithFont(window, [&](HDC dc) {
        if (label.WordWrap) {
            // A word wider than the box widens the rectangle.
            RECT r{0, 0, box.w, 0};
            DrawTextW(dc, text.c_str(), int(text.size()), &r, DT_CALCRECT | DT_WORDBREAK);
            extent = SIZE{std::max<LONG>(r.right, box.w), r.bottom};
        } else {
            GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &extent);
        }
    });
    Box fitted = box;
    fitted.w = label.AutoSize ? int(extent.cx) : std::max(box.w, int(extent.cx));
    fitted.h = label.AutoSize ? int(extent.cy) : std::max(box.h, int(extent.cy));
    if (label.Alignment == taRightJustify) fitted.x = box.x + box.w - fitted.w;
    if (label.Alignment == taCenter && !label.AutoSize) fitted.x = box.x + (box.w - fitted.w) / 2;
    SetWindowPos(window, nullptr, fitted.x, fitted.y, fitted.w, fitted.h, SWP_NOZORDER | SWP_NOACTIVATE);
}

HBRUSH LabelPeer::Colours(TControl& c, HDC dc) {
    auto& label = static_cast<TLabel&>(c);
    SetTextColor(dc, COLORREF((label.ParentFont ? FormOf(c).Font : label.Font).Color & 0xFFFFFF));
    SetBkColor(dc, COLORREF(label.Color & 0xFFFFFF));
    return BrushFor(label.Color);
}

HWND MemoPeer::Create(TControl& c, HWND form, const Box& box) {
    auto& memo = static_cast<TMemo&>(c);
    std::string text;
    for (const auto& line : memo.Lines) text += (text.empty() ? "" : "\r\n") + Shown(line);
    // Lines are never wrapped: each is one line of the memo.
    const DWORD style = ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL | (memo.Border ? WS_BORDER : 0);
    return Make(L"EDIT", style, c, form, box, text);
}

// The form's font, or smaller where the face the system selected is wider
// than the designed one: the largest height at which every line is whole
// within the memo, as wide and as tall as the lines need.
void MemoPeer::Fit(TControl& c, HWND window, const Box&, UINT dpi) {
    const auto& lines = static_cast<TMemo&>(c).Lines;
    TFont font = FormOf(c).Font;
    const int margin = Scaled(kMemoMargin, dpi), smallest = Scaled(8, dpi);
    for (int height = Scaled(std::abs(font.Height), dpi);; --height) {
        font.Height = -height;
        SendMessageW(window, WM_SETFONT, WPARAM(FontFor(font, kDesignDpi)), FALSE);
        SendMessageW(window, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(margin, margin));
        if (height <= smallest || Whole(window, lines)) break;
    }
    InvalidateRect(window, nullptr, TRUE);
}

bool MemoPeer::Whole(HWND window, const std::vector<std::string>& lines) {
    RECT area{};
    SendMessageW(window, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    bool whole = true;
    WithFont(window, [&](HDC dc) {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        whole = metrics.tmHeight * LONG(lines.size()) <= area.bottom - area.top;
        for (const auto& line : lines) {
            const std::wstring text = Wide(Shown(line));
            SIZE size{};
            GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
            whole = whole && size.cx <= area.right - area.left;
        }
    });
    return whole;
}

HBRUSH MemoPeer::Colours(TControl& c, HDC dc) {
    SetTextColor(dc, COLORREF(FormOf(c).Font.Color & 0xFFFFFF));
    SetBkColor(dc, COLORREF(c.Color & 0xFFFFFF));
    return BrushFor(c.Color);
}

}  // namespace lumaris::platform::win32
