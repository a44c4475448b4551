#include "platform/backends/win32/win32_controls.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "platform/backends/win32/box_peers.h"
#include "platform/backends/win32/button_peers.h"
#include "platform/backends/win32/captions.h"
#include "platform/backends/win32/dpi_scaling.h"
#include "platform/backends/win32/peer_support.h"
#include "platform/backends/win32/text_peers.h"
#include "platform/backends/win32/value_peers.h"
#include "platform/model/form.h"
#include "platform/model/peer_registry.h"

namespace lumaris::platform::win32 {
namespace {

// Declared ahead because IsGraphic needs it before the peer list is defined.
const PeerRegistry<ControlPeer>& Peers();

bool IsGraphic(const TControl& c) {
    const ControlPeer* peer = Peers().For(c);
    return peer && peer->Graphic();
}

const PeerRegistry<ControlPeer>& Peers() {
    // Built on first use, so it does not depend on the order of static initialisation. The peers
    // hold no fields, so one object can serve every control of its class; keep per-control state
    // in the model or window.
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
    // Sorts a local copy, leaving the parent's own list alone. Being stable, it keeps equal
    // TabOrder values in list order.
    std::stable_sort(children.begin(), children.end(),
                     [](TControl* a, TControl* b) { return a->TabOrder < b->TabOrder; });
    for (TControl* child : children) {
        ControlPeer* peer = PeerFor(*child);
        // A class without a peer is skipped together with its children.
        if (!peer) continue;
        // Offsets are scaled one by one and then added. Where Scaled doubles, a panel at 10 with a
        // child at 5 puts the child at 20 + 10 = 30.
        const Box box{originX + Scaled(child->Left(), dpi), originY + Scaled(child->Top(), dpi),
                      Scaled(child->Width(), dpi), Scaled(child->Height() + peer->ExtraHeight(*child), dpi)};
        // The parent is visited before its children, and a visit that returns false drops the
        // whole subtree.
        if (visit(*child, *peer, box) && (!child->Controls().empty() || peer->Container()))
            ForEachPlaced(*child, box.x, box.y, dpi, visit);
    }
}

// Labels and images are drawn by their parent, so they lie just above it and
// below its windowed children; siblings of each kind stack in creation order.
void StackingOrder(const TControl& parent, std::vector<HWND>& bottomToTop) {
    // Two passes put graphic children first. For a button B, a label L and a panel P holding a
    // label M, the order is L, B, P, M, so what a panel holds lies above the panel.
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
    // User data that was never set reads as zero and gives nullptr. Any other value is trusted as
    // a control's address, so pass only windows that keep nothing else there.
    return window ? reinterpret_cast<TControl*>(GetWindowLongPtrW(window, GWLP_USERDATA)) : nullptr;
}

const TFont& ControlPeer::FontOf(const TControl& control) const { return FormOf(control).Font; }

HFONT FontFor(const TFont& font, UINT dpi) {
    static std::map<std::tuple<std::string, int, unsigned, int>, HFONT> fonts;
    const int height = Scaled(font.Height, dpi);
    // Keyed by the scaled height, so sizes that round alike share a font. Windows do not own the
    // font they are given: the handles stay cached and callers must not delete them.
    HFONT& f = fonts[{font.Name, height, font.Style, font.Charset}];
    // A failed creation leaves a null entry, so the next request tries again.
    if (!f)
        f = CreateFontW(height, 0, 0, 0, (font.Style & fsBold) ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                        BYTE(font.Charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_DONTCARE, Wide(font.Name).c_str());
    return f;
}

}  // namespace lumaris::platform::win32
