#include "platform/backends/win32/win32_controls.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/image.h"
#include "platform/backends/win32/captions.h"
#include "platform/backends/win32/dpi_scaling.h"
#include "platform/peer_registry.h"

namespace lumaris::platform::win32 {
namespace {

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

// A child window of the form for the control, linked back to it.
HWND Make(const wchar_t* windowClass, DWORD style, TControl& control, HWND form, const Box& box,
          const std::string& text = "") {
    HWND window = CreateWindowExW(0, windowClass, Wide(Shown(text)).c_str(), WS_CHILD | WS_CLIPSIBLINGS | style, box.x,
                                  box.y, box.w, box.h, form, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window) SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&control));
    return window;
}

// A 32-bit top-down DIB header for pixels in B, G, R, X order.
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

// Runs `use` with a DC of the window holding its font.
template <typename Use>
void WithFont(HWND window, Use use) {
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
    use(dc);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
}

class LabelPeer : public ControlPeer {
public:
    bool Graphic() const override { return true; }
    const TFont& FontOf(const TControl& c) const override {
        auto& label = static_cast<const TLabel&>(c);
        return label.ParentFont ? FormOf(c).Font : label.Font;
    }
    HWND Create(TControl& c, HWND form, const Box& box) override {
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
    void Fit(TControl& c, HWND window, const Box& box, UINT) override {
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
    HBRUSH Colours(TControl& c, HDC dc) override {
        auto& label = static_cast<TLabel&>(c);
        SetTextColor(dc, COLORREF((label.ParentFont ? FormOf(c).Font : label.Font).Color & 0xFFFFFF));
        SetBkColor(dc, COLORREF(label.Color & 0xFFFFFF));
        return BrushFor(label.Color);
    }
};

class ButtonPeer : public ControlPeer {
public:
    HWND Create(TControl& c, HWND form, const Box& box) override {
        const DWORD style = static_cast<TButton&>(c).Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        return Make(L"BUTTON", style | WS_TABSTOP, c, form, box, c.Caption());
    }
    void Notify(TControl& c, HWND, WPARAM w, LPARAM) override {
        if (HIWORD(w) == BN_CLICKED) static_cast<TButton&>(c).Click();
    }
};

class CheckBoxPeer : public ControlPeer {
public:
    HWND Create(TControl& c, HWND form, const Box& box) override {
        return Make(L"BUTTON", BS_CHECKBOX | WS_TABSTOP, c, form, box, c.Caption());
    }
    void Sync(TControl& c, HWND w) override {
        SendMessageW(w, BM_SETCHECK, static_cast<TCheckBox&>(c).Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    void Notify(TControl& c, HWND, WPARAM w, LPARAM) override {
        if (HIWORD(w) == BN_CLICKED) static_cast<TCheckBox&>(c).Click();  // the model toggles, then mirrors
    }
    HBRUSH Colours(TControl& c, HDC dc) override {
        SetBkColor(dc, COLORREF(c.Color & 0xFFFFFF));
        return BrushFor(c.Color);
    }
};

class RadioButtonPeer : public CheckBoxPeer {
public:
    HWND Create(TControl& c, HWND form, const Box& box) override {
        return Make(L"BUTTON", BS_RADIOBUTTON, c, form, box, c.Caption());
    }
    void Sync(TControl& c, HWND w) override {
        SendMessageW(w, BM_SETCHECK, static_cast<TRadioButton&>(c).Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    void Notify(TControl& c, HWND, WPARAM w, LPARAM) override {
        if (HIWORD(w) == BN_CLICKED) static_cast<TRadioButton&>(c).Click();
    }
};

class ScrollBarPeer : public ControlPeer {
public:
    bool CaptionIsText() const override { return false; }
    HWND Create(TControl& c, HWND form, const Box& box) override {
        const DWORD kind = static_cast<TScrollBar&>(c).Kind == sbHorizontal ? SBS_HORZ : SBS_VERT;
        return Make(L"SCROLLBAR", kind | WS_TABSTOP, c, form, box);
    }
    void Sync(TControl& c, HWND w) override {
        auto& bar = static_cast<TScrollBar&>(c);
        SetScrollRange(w, SB_CTL, bar.Min(), bar.Max(), FALSE);
        SetScrollPos(w, SB_CTL, bar.Position(), TRUE);
    }
    void Notify(TControl& c, HWND, WPARAM w, LPARAM) override {
        auto& bar = static_cast<TScrollBar&>(c);
        switch (LOWORD(w)) {
            case SB_LINELEFT: bar.SetPosition(bar.Position() - bar.SmallChange); break;
            case SB_LINERIGHT: bar.SetPosition(bar.Position() + bar.SmallChange); break;
            case SB_PAGELEFT: bar.SetPosition(bar.Position() - bar.LargeChange); break;
            case SB_PAGERIGHT: bar.SetPosition(bar.Position() + bar.LargeChange); break;
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION: bar.SetPosition(short(HIWORD(w))); break;
            case SB_LEFT: bar.SetPosition(bar.Min()); break;
            case SB_RIGHT: bar.SetPosition(bar.Max()); break;
            default: break;
        }
    }
};

class ComboBoxPeer : public ControlPeer {
public:
    bool CaptionIsText() const override { return false; }
    HWND Create(TControl& c, HWND form, const Box& box) override {
        auto& combo = static_cast<TComboBox&>(c);
        HWND w = Make(L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, c, form, box);
        for (const auto& item : combo.Items) SendMessageW(w, CB_ADDSTRING, 0, LPARAM(Wide(item).c_str()));
        return w;
    }
    // The drop-down list below the box.
    int ExtraHeight(const TControl& c) const override {
        auto& combo = static_cast<const TComboBox&>(c);
        return combo.ItemHeight * int(std::min<std::size_t>(combo.Items.size(), 12) + 1);
    }
    void Sync(TControl& c, HWND w) override {
        SendMessageW(w, CB_SETCURSEL, WPARAM(static_cast<TComboBox&>(c).ItemIndex()), 0);
    }
    void Notify(TControl& c, HWND w, WPARAM wp, LPARAM) override {
        if (HIWORD(wp) == CBN_SELCHANGE)
            static_cast<TComboBox&>(c).SetItemIndex(int(SendMessageW(w, CB_GETCURSEL, 0, 0)));
    }
    // An open drop-down list.
    bool KeepsDialogKeys(HWND w) const override { return SendMessageW(w, CB_GETDROPPEDSTATE, 0, 0) != 0; }
};

class MemoPeer : public ControlPeer {
public:
    bool CaptionIsText() const override { return false; }
    HWND Create(TControl& c, HWND form, const Box& box) override {
        auto& memo = static_cast<TMemo&>(c);
        std::string text;
        for (const auto& line : memo.Lines) text += (text.empty() ? "" : "\r\n") + Shown(line);
        // Lines are never wrapped: each is one line of the memo.
        const DWORD style =
            ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL | (memo.Border ? WS_BORDER : 0);
        return Make(L"EDIT", style, c, form, box, text);
    }
    // The form's font, or smaller where the face the system selected is wider
    // than the designed one: the largest height at which every line is whole
    // within the memo, as wide and as tall as the lines need.
    void Fit(TControl& c, HWND window, const Box&, UINT dpi) override {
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

private:
    static constexpr int kMemoMargin = 2;
    static bool Whole(HWND window, const std::vector<std::string>& lines) {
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
    HBRUSH Colours(TControl& c, HDC dc) override {
        SetTextColor(dc, COLORREF(FormOf(c).Font.Color & 0xFFFFFF));
        SetBkColor(dc, COLORREF(c.Color & 0xFFFFFF));
        return BrushFor(c.Color);
    }
};

class ImagePeer : public ControlPeer {
public:
    bool Graphic() const override { return true; }
    bool CaptionIsText() const override { return false; }
    HWND Create(TControl& c, HWND form, const Box& box) override {
        if (static_cast<TImage&>(c).OnForm()) return nullptr;  // the form's window paints it
        return Make(L"STATIC", SS_OWNERDRAW, c, form, box);
    }
    void Draw(TControl& c, const DRAWITEMSTRUCT& item) override {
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
};

class GroupBoxPeer : public ControlPeer {
public:
    bool Container() const override { return true; }
    HWND Create(TControl& c, HWND form, const Box& box) override {
        return Make(L"BUTTON", BS_GROUPBOX, c, form, box, c.Caption());
    }
    HBRUSH Colours(TControl& c, HDC dc) override {
        SetBkColor(dc, COLORREF(FormOf(c).Color & 0xFFFFFF));
        return BrushFor(FormOf(c).Color);
    }
};

class PanelPeer : public ControlPeer {
public:
    bool Container() const override { return true; }
    bool CaptionIsText() const override { return false; }
    HWND Create(TControl& c, HWND form, const Box& box) override { return Make(L"STATIC", SS_OWNERDRAW, c, form, box); }
    void Draw(TControl& c, const DRAWITEMSTRUCT& item) override {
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
};

const PeerRegistry<ControlPeer>& Peers();

bool IsGraphic(const TControl& c) {
    const ControlPeer* peer = Peers().For(c);
    return peer && peer->Graphic();
}

const PeerRegistry<ControlPeer>& Peers() {
    static const PeerRegistry<ControlPeer> peers =
        ControlPeers<ControlPeer, LabelPeer, ButtonPeer, CheckBoxPeer, RadioButtonPeer, ScrollBarPeer, ComboBoxPeer,
                     MemoPeer, ImagePeer, GroupBoxPeer, PanelPeer>();
    return peers;
}

// Each child of `parent` with its box at the DPI: its place in its parent and
// its size scaled, the parent's own place (origin) added; in tab order. A
// child's children follow it where `descend` says so.
template <typename Visit>
void ForEachPlaced(TControl& parent, int originX, int originY, UINT dpi, Visit visit) {
    std::vector<TControl*> children = parent.Controls();
    std::stable_sort(children.begin(), children.end(),
                     [](TControl* a, TControl* b) { return a->TabOrder < b->TabOrder; });
    for (TControl* child : children) {
        ControlPeer* peer = PeerFor(*child);
        if (!peer) continue;
        const Box box{originX + Scaled(child->Left(), dpi), originY + Scaled(child->Top(), dpi),
                      Scaled(child->Width(), dpi), Scaled(child->Height() + peer->ExtraHeight(*child), dpi)};
        if (visit(*child, *peer, box) && (!child->Controls().empty() || peer->Container()))
            ForEachPlaced(*child, box.x, box.y, dpi, visit);
    }
}

// Labels and images are drawn by their parent, so they lie just above it and
// below its windowed children; siblings of each kind stack in creation order.
void StackingOrder(const TControl& parent, std::vector<HWND>& bottomToTop) {
    const std::vector<TControl*> children = parent.Controls();
    for (TControl* child : children)
        if (IsGraphic(*child) && child->Peer) bottomToTop.push_back(static_cast<HWND>(child->Peer));
    for (TControl* child : children) {
        if (IsGraphic(*child)) continue;
        if (child->Peer) bottomToTop.push_back(static_cast<HWND>(child->Peer));
        StackingOrder(*child, bottomToTop);
    }
}
}  // namespace

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return std::wstring();
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring out(std::size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
    return out;
}

ControlPeer* PeerFor(const TControl& control) { return Peers().For(control); }

void BuildControls(TForm& form, HWND window, UINT dpi) {
    ForEachPlaced(form, 0, 0, dpi, [&](TControl& child, ControlPeer& peer, const Box& box) {
        HWND made = peer.Create(child, window, box);
        if (!made) return false;
        child.Peer = made;
        SendMessageW(made, WM_SETFONT, WPARAM(FontFor(peer.FontOf(child), dpi)), FALSE);
        peer.Fit(child, made, box, dpi);
        SyncControl(child);
        return true;
    });
    std::vector<HWND> bottomToTop;
    StackingOrder(form, bottomToTop);
    for (HWND child : bottomToTop) SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void ScaleControls(TForm& form, UINT dpi) {
    ForEachPlaced(form, 0, 0, dpi, [dpi](TControl& child, ControlPeer& peer, const Box& box) {
        auto window = static_cast<HWND>(child.Peer);
        if (!window) return false;
        SetWindowPos(window, nullptr, box.x, box.y, box.w, box.h, SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(window, WM_SETFONT, WPARAM(FontFor(peer.FontOf(child), dpi)), TRUE);
        peer.Fit(child, window, box, dpi);
        return true;
    });
}

void SyncControl(TControl& control) {
    auto window = static_cast<HWND>(control.Peer);
    ControlPeer* peer = PeerFor(control);
    if (!window || !peer) return;
    if (peer->CaptionIsText()) SetWindowTextW(window, Wide(Shown(control.Caption())).c_str());
    EnableWindow(window, control.Enabled());
    ShowWindow(window, control.Visible() ? SW_SHOWNA : SW_HIDE);
    peer->Sync(control, window);
}

TControl* ControlOf(HWND window) {
    return window ? reinterpret_cast<TControl*>(GetWindowLongPtrW(window, GWLP_USERDATA)) : nullptr;
}

const TFont& ControlPeer::FontOf(const TControl& control) const { return FormOf(control).Font; }

HFONT FontFor(const TFont& font, UINT dpi) {
    static std::map<std::tuple<std::string, int, unsigned, int>, HFONT> fonts;
    const int height = Scaled(font.Height, dpi);
    HFONT& f = fonts[{font.Name, height, font.Style, font.Charset}];
    if (!f)
        f = CreateFontW(height, 0, 0, 0, (font.Style & fsBold) ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                        BYTE(font.Charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_DONTCARE, Wide(font.Name).c_str());
    return f;
}

}  // namespace lumaris::platform::win32
