#include "platform/backends/fltk/text_peers.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Multiline_Output.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <string>

#include "platform/backends/fltk/peer_support.h"
#include "platform/backends/fltk/widget_fonts.h"
#include "platform/model/controls.h"
#include "platform/model/form.h"

namespace lumaris::platform::fltk {
namespace {

// What an input field keeps free beside its text, in pixels.
constexpr int kMemoMargins = 6;

}  // namespace

Fl_Widget* LabelPeer::Create(TControl& control, int x, int y) {
    auto& label = static_cast<TLabel&>(control);
    auto* box = new Fl_Box(label.Transparent ? FL_NO_BOX : FL_FLAT_BOX, x, y, label.Width(), label.Height(), nullptr);
    box->color(Colour(label.Color));
    // Never clipped: a substitute font wider than the designed one must
    // not cut a fixed-size caption short.
    Fl_Align align = FL_ALIGN_INSIDE | FL_ALIGN_TOP;
    align |= label.Alignment == taLeftJustify ? FL_ALIGN_LEFT : label.Alignment == taRightJustify ? FL_ALIGN_RIGHT : 0;
    if (label.WordWrap) align |= FL_ALIGN_WRAP;
    box->align(align);
    return box;
}

const TFont& LabelPeer::FontOf(const TControl& control) {
    auto& label = static_cast<const TLabel&>(control);
    return label.ParentFont ? FormOf(label)->Font : label.Font;
}

void LabelPeer::Sync(TControl& control, Fl_Widget& w) {
    auto& label = static_cast<TLabel&>(control);
    if (!label.AutoSize) return;
    fl_font(w.labelfont(), w.labelsize());
    int tw = label.WordWrap ? label.Width() : 0, th = 0;
    fl_measure(Shown(label.Caption()).c_str(), tw, th, 0);
    w.size(std::max(tw, 1), std::max(th, 1));
}

Fl_Widget* MemoPeer::Create(TControl& c, int x, int y) {
    auto& memo = static_cast<TMemo&>(c);
    auto* out = new Fl_Multiline_Output(x, y, c.Width(), c.Height());
    std::string text;
    for (const auto& line : memo.Lines) text += (text.empty() ? "" : "\n") + Shown(line);
    out->value(text.c_str());
    out->box(memo.Border ? FL_DOWN_BOX : FL_FLAT_BOX);
    out->color(Colour(memo.Color));
    // The form's font, as a memo takes it; lines as tall as the font.
    const TFont& font = FormOf(memo)->Font;
    out->textfont(FontFor(font));
    out->textsize(FittingSize(font, memo.Lines, c.Width() - Fl::box_dw(out->box()) - kMemoMargins));
    out->textcolor(Colour(font.Color));
    return out;
}

}  // namespace lumaris::platform::fltk
