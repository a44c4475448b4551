#include "platform/backends/fltk/fltk_controls.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Multiline_Output.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/image.h"
#include "platform/peer_registry.h"
#include "platform/backends/fltk/caption_fonts.h"
#include "platform/posix/message_catalog.h"

namespace lumaris::platform::fltk {
namespace {

constexpr Fl_Font kGothic = FL_FREE_FONT, kGothicBold = FL_FREE_FONT + 1, kMincho = FL_FREE_FONT + 2,
                  kMinchoBold = FL_FREE_FONT + 3;

Fl_Color Colour(TColor c) { return fl_rgb_color(uchar(RedOf(c)), uchar(GreenOf(c)), uchar(BlueOf(c))); }

// The form a control lives on: the first parent without one.
const TForm* FormOf(const TControl& control) {
    const TControl* c = &control;
    while (c->Parent()) c = c->Parent();
    return static_cast<const TForm*>(c);
}

int PixelSize(const TFont& font) { return font.Height < 0 ? -font.Height : std::max(font.Height, 8); }

// What an input field keeps free beside its text, in pixels.
constexpr int kMemoMargins = 6;

// The font's size, or smaller where the substitute font is wider than the
// designed one: the largest at which every line is whole within `width`.
int FittingSize(const TFont& font, const std::vector<std::string>& lines, int width) {
    int size = PixelSize(font);
    auto widest = [&] {
        fl_font(FontFor(font), size);
        double w = 0;
        for (const auto& line : lines) w = std::max(w, fl_width(Shown(line).c_str()));
        return w;
    };
    while (size > 8 && widest() > width) --size;
    return size;
}

void ApplyFont(Fl_Widget& w, const TFont& font) {
    w.labelfont(FontFor(font));
    w.labelsize(PixelSize(font));
    w.labelcolor(Colour(font.Color));
}

// Absolute position in the window: FLTK places every widget in window coordinates.
void WindowPosition(const TControl& control, int& x, int& y) {
    x = control.Left();
    y = control.Top();
    for (const TControl* p = control.Parent(); p && p->Parent(); p = p->Parent()) {
        x += p->Left();
        y += p->Top();
    }
}

// The focus moves in the object model's order (the form window does it),
// never by FLTK's own navigation inside a group.
int WithoutOwnTabOrder(int event) { return event == FL_KEYBOARD && IsNavigationKey(Fl::event_key()); }

// A group box: an engraved frame with the caption standing on its top line.
class GroupBoxWidget : public Fl_Group {
public:
    GroupBoxWidget(int x, int y, int w, int h) : Fl_Group(x, y, w, h) { box(FL_NO_BOX); }
    int handle(int event) override { return WithoutOwnTabOrder(event) ? 0 : Fl_Group::handle(event); }
    void draw() override {
        fl_draw_box(FL_ENGRAVED_FRAME, x(), y() + 6, w(), h() - 6, color());
        fl_font(labelfont(), labelsize());
        int tw = 0, th = 0;
        fl_measure(label() ? label() : "", tw, th, 0);
        if (tw > 0) {
            fl_color(parent() ? parent()->color() : color());
            fl_rectf(x() + 6, y(), tw + 4, th);
            fl_color(labelcolor());
            fl_draw(label(), x() + 8, y(), tw, th, FL_ALIGN_LEFT | FL_ALIGN_TOP, nullptr, 0);
        }
        draw_children();
    }
};

class PanelWidget : public Fl_Group {
public:
    PanelWidget(int x, int y, int w, int h) : Fl_Group(x, y, w, h) {}
    int handle(int event) override { return WithoutOwnTabOrder(event) ? 0 : Fl_Group::handle(event); }
};

// A scroll bar that takes the keyboard focus, so Tab reaches it and the arrow
// keys move it, as in the dialogs it stands in for.
class FocusScrollbar : public Fl_Scrollbar {
public:
    FocusScrollbar(int x, int y, int w, int h) : Fl_Scrollbar(x, y, w, h) {}
    int handle(int event) override {
        if (event == FL_FOCUS || event == FL_UNFOCUS) {
            redraw();
            return 1;
        }
        if (event == FL_PUSH) take_focus();
        return Fl_Scrollbar::handle(event);
    }
    void draw() override {
        Fl_Scrollbar::draw();
        if (Fl::focus() == this) draw_focus(FL_NO_BOX, x() + 1, y() + 1, w() - 2, h() - 2);
    }
};

// A box that owns the picture it shows.
class ImageBox : public Fl_Box {
public:
    ImageBox(int x, int y, int w, int h) : Fl_Box(x, y, w, h) {}
    ~ImageBox() override { delete image(); }
};

Fl_Boxtype PanelBox(const TPanel& panel) {
    if (panel.BevelOuter == bvLowered && panel.BevelInner == bvRaised) return FL_THIN_DOWN_BOX;
    if (panel.BevelInner == bvLowered) return FL_DOWN_BOX;
    if (panel.BevelOuter == bvRaised) return FL_UP_BOX;
    return FL_FLAT_BOX;
}

class LabelPeer : public ControlPeer {
public:
    Fl_Widget* Create(TControl& control, int x, int y) override {
        auto& label = static_cast<TLabel&>(control);
        auto* box =
            new Fl_Box(label.Transparent ? FL_NO_BOX : FL_FLAT_BOX, x, y, label.Width(), label.Height(), nullptr);
        box->color(Colour(label.Color));
        // Never clipped: a substitute font wider than the designed one must
        // not cut a fixed-size caption short.
        Fl_Align align = FL_ALIGN_INSIDE | FL_ALIGN_TOP;
        align |= label.Alignment == taLeftJustify    ? FL_ALIGN_LEFT
                 : label.Alignment == taRightJustify ? FL_ALIGN_RIGHT
                                                     : 0;
        if (label.WordWrap) align |= FL_ALIGN_WRAP;
        box->align(align);
        return box;
    }
    const TFont& FontOf(const TControl& control) override {
        auto& label = static_cast<const TLabel&>(control);
        return label.ParentFont ? FormOf(label)->Font : label.Font;
    }
    void Sync(TControl& control, Fl_Widget& w) override {
        // A label that sizes itself takes its caption's size, as the class library's do.
        auto& label = static_cast<TLabel&>(control);
        if (!label.AutoSize) return;
        fl_font(w.labelfont(), w.labelsize());
        int tw = label.WordWrap ? label.Width() : 0, th = 0;
        fl_measure(Shown(label.Caption()).c_str(), tw, th, 0);
        w.size(std::max(tw, 1), std::max(th, 1));
    }
};

class ButtonPeer : public ControlPeer {
public:
    Fl_Widget* Create(TControl& c, int x, int y) override { return new Fl_Button(x, y, c.Width(), c.Height()); }
    void Changed(TControl& c, Fl_Widget&) override { static_cast<TButton&>(c).Click(); }
};

class CheckBoxPeer : public ControlPeer {
public:
    Fl_Widget* Create(TControl& c, int x, int y) override { return new Fl_Check_Button(x, y, c.Width(), c.Height()); }
    void Sync(TControl& c, Fl_Widget& w) override {
        static_cast<Fl_Button&>(w).value(static_cast<TCheckBox&>(c).Checked());
    }
    void Changed(TControl& c, Fl_Widget& w) override {
        auto& box = static_cast<TCheckBox&>(c);
        if (box.Checked() != bool(static_cast<Fl_Button&>(w).value())) box.Click();
    }
};

class RadioButtonPeer : public ControlPeer {
public:
    Fl_Widget* Create(TControl& c, int x, int y) override {
        auto* radio = new Fl_Round_Button(x, y, c.Width(), c.Height());
        radio->type(FL_RADIO_BUTTON);
        return radio;
    }
    void Sync(TControl& c, Fl_Widget& w) override {
        static_cast<Fl_Button&>(w).value(static_cast<TRadioButton&>(c).Checked());
    }
    void Changed(TControl& c, Fl_Widget& w) override {
        if (static_cast<Fl_Button&>(w).value()) static_cast<TRadioButton&>(c).Click();
    }
};

class ScrollBarPeer : public ControlPeer {
public:
    Fl_Widget* Create(TControl& c, int x, int y) override {
        auto& bar = static_cast<TScrollBar&>(c);
        auto* s = new FocusScrollbar(x, y, c.Width(), c.Height());
        s->type(bar.Kind == sbHorizontal ? FL_HORIZONTAL : FL_VERTICAL);
        s->linesize(bar.SmallChange);
        s->step(1);
        s->slider_size(0.07);
        return s;
    }
    void Sync(TControl& c, Fl_Widget& w) override {
        auto& bar = static_cast<TScrollBar&>(c);
        auto& s = static_cast<Fl_Scrollbar&>(w);
        s.bounds(bar.Min(), bar.Max());
        s.value(bar.Position());
    }
    void Changed(TControl& c, Fl_Widget& w) override {
        static_cast<TScrollBar&>(c).SetPosition(static_cast<Fl_Scrollbar&>(w).value());
    }
};

class ComboBoxPeer : public ControlPeer {
public:
    Fl_Widget* Create(TControl& c, int x, int y) override {
        auto* choice = new Fl_Choice(x, y, c.Width(), c.Height());
        for (const auto& item : static_cast<TComboBox&>(c).Items) choice->add(item.c_str());
        return choice;
    }
    void Sync(TControl& c, Fl_Widget& w) override {
        static_cast<Fl_Choice&>(w).value(static_cast<TComboBox&>(c).ItemIndex());
    }
    void Changed(TControl& c, Fl_Widget& w) override {
        static_cast<TComboBox&>(c).SetItemIndex(static_cast<Fl_Choice&>(w).value());
    }
};

class MemoPeer : public ControlPeer {
public:
    Fl_Widget* Create(TControl& c, int x, int y) override {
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
};

class ImagePeer : public ControlPeer {
public:
    Fl_Widget* Create(TControl& c, int x, int y) override {
        auto& image = static_cast<TImage&>(c);
        if (image.OnForm()) return nullptr;  // the form's window paints it
        auto* box = new ImageBox(x, y, c.Width(), c.Height());
        if (const TBitmap* picture = image.Picture(); picture && picture->Width > 0) {
            // Three bytes a pixel: FLTK reads a fourth one as alpha.
            std::vector<uchar> rgb;
            rgb.reserve(picture->PixelCount() * 3);
            for (std::size_t i = 0; i < picture->PixelCount(); ++i) {
                const std::uint32_t p = picture->Pixels()[i];
                rgb.insert(rgb.end(), {uchar(p >> 16), uchar(p >> 8), uchar(p)});
            }
            Fl_RGB_Image source(rgb.data(), picture->Width, picture->Height, 3);
            box->image(image.Stretch ? source.copy(c.Width(), c.Height()) : source.copy());
        }
        return box;
    }
};

class GroupBoxPeer : public ControlPeer {
public:
    Fl_Widget* Create(TControl& c, int x, int y) override {
        auto* g = new GroupBoxWidget(x, y, c.Width(), c.Height());
        g->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
        return g;
    }
};

class PanelPeer : public ControlPeer {
public:
    Fl_Widget* Create(TControl& c, int x, int y) override {
        auto& panel = static_cast<TPanel&>(c);
        auto* g = new PanelWidget(x, y, c.Width(), c.Height());
        g->box(PanelBox(panel));
        g->color(Colour(panel.Color));
        return g;
    }
};

const PeerRegistry<ControlPeer>& Peers() {
    static const PeerRegistry<ControlPeer> peers =
        ControlPeers<ControlPeer, LabelPeer, ButtonPeer, CheckBoxPeer, RadioButtonPeer, ScrollBarPeer, ComboBoxPeer,
                     MemoPeer, ImagePeer, GroupBoxPeer, PanelPeer>();
    return peers;
}

void OnWidget(Fl_Widget* w, void*) {
    TControl* control = ControlOf(w);
    ControlPeer* peer = control ? PeerFor(*control) : nullptr;
    if (peer) Application.Guard([&] { peer->Changed(*control, *w); });
}

void BuildChildren(TControl& parent) {
    std::vector<TControl*> children = parent.Controls();
    std::stable_sort(children.begin(), children.end(),
                     [](TControl* a, TControl* b) { return a->TabOrder < b->TabOrder; });
    for (TControl* child : children) {
        ControlPeer* peer = PeerFor(*child);
        int x, y;
        WindowPosition(*child, x, y);
        Fl_Widget* widget = peer ? peer->Create(*child, x, y) : nullptr;
        if (!widget) continue;
        widget->user_data(child);
        ApplyFont(*widget, peer->FontOf(*child));
        child->Peer = widget;
        if (Fl_Group* group = widget->as_group()) {
            BuildChildren(*child);
            group->end();
        } else {
            widget->callback(OnWidget);
        }
        SyncWidget(*child);
    }
}

}  // namespace

bool IsNavigationKey(int key) {
    return key == FL_Tab || key == FL_Left || key == FL_Right || key == FL_Up || key == FL_Down;
}

void InstallFonts() {
    Fl::set_font(kGothic, " IPAPGothic");
    Fl::set_font(kGothicBold, "BIPAPGothic");
    Fl::set_font(kMincho, " IPAPMincho");
    Fl::set_font(kMinchoBold, "BIPAPMincho");
}

Fl_Font FontFor(const TFont& font) {
    const bool mincho = font.Name.find("明朝") != std::string::npos;
    const bool bold = font.Style & fsBold;
    return mincho ? (bold ? kMinchoBold : kMincho) : (bold ? kGothicBold : kGothic);
}

const std::string& Shown(const std::string& caption) {
    return posix::UserCatalog(FontsShowCaptions).Translate(caption);
}

void BuildWidgets(TForm& form) { BuildChildren(form); }

const TFont& ControlPeer::FontOf(const TControl& control) { return FormOf(control)->Font; }

ControlPeer* PeerFor(const TControl& control) { return Peers().For(control); }

TControl* ControlOf(Fl_Widget* widget) { return widget ? static_cast<TControl*>(widget->user_data()) : nullptr; }

void SyncWidget(TControl& control) {
    auto* w = static_cast<Fl_Widget*>(control.Peer);
    ControlPeer* peer = PeerFor(control);
    if (!w || !peer) return;
    if (!control.Caption().empty()) w->copy_label(Shown(control.Caption()).c_str());
    control.Enabled() ? w->activate() : w->deactivate();
    control.Visible() ? w->show() : w->hide();
    peer->Sync(control, *w);
    w->redraw();
}

}  // namespace lumaris::platform::fltk
