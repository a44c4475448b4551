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
#include <vector>

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/image.h"

namespace lumaris::platform::fltk {
namespace {

constexpr Fl_Font kGothic = FL_FREE_FONT, kGothicBold = FL_FREE_FONT + 1, kMincho = FL_FREE_FONT + 2,
                  kMinchoBold = FL_FREE_FONT + 3;

Fl_Color Colour(TColor c) { return fl_rgb_color(uchar(RedOf(c)), uchar(GreenOf(c)), uchar(BlueOf(c))); }

// The form a control lives on, for its font.
const TForm* FormOf(const TControl& control) {
    for (const TControl* c = &control; c; c = c->Parent())
        if (auto* form = dynamic_cast<const TForm*>(c)) return form;
    return nullptr;
}

void ApplyFont(Fl_Widget& w, const TControl& control) {
    const TForm* form = FormOf(control);
    const TFont* font = form ? &form->Font : nullptr;
    if (auto* label = dynamic_cast<const TLabel*>(&control); label && !label->ParentFont) font = &label->Font;
    if (!font) return;
    w.labelfont(FontFor(*font));
    w.labelsize(font->Height < 0 ? -font->Height : std::max(font->Height, 8));
    w.labelcolor(Colour(font->Color));
}

// Absolute position in the window: FLTK places every widget in window coordinates.
void WindowPosition(const TControl& control, int& x, int& y) {
    x = control.Left();
    y = control.Top();
    for (const TControl* p = control.Parent(); p && !dynamic_cast<const TForm*>(p); p = p->Parent()) {
        x += p->Left();
        y += p->Top();
    }
}

// A group box: an engraved frame with the caption standing on its top line.
class GroupBoxWidget : public Fl_Group {
public:
    GroupBoxWidget(int x, int y, int w, int h) : Fl_Group(x, y, w, h) { box(FL_NO_BOX); }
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

void OnWidget(Fl_Widget* w, void*) {
    TControl* control = ControlOf(w);
    if (!control) return;
    Application.Guard([&] {
        if (auto* b = dynamic_cast<TButton*>(control)) {
            b->Click();
        } else if (auto* c = dynamic_cast<TCheckBox*>(control)) {
            if (c->Checked() != bool(static_cast<Fl_Button*>(w)->value())) c->Click();
        } else if (auto* r = dynamic_cast<TRadioButton*>(control)) {
            if (static_cast<Fl_Button*>(w)->value()) r->Click();
        } else if (auto* s = dynamic_cast<TScrollBar*>(control)) {
            s->SetPosition(static_cast<Fl_Scrollbar*>(w)->value());
        } else if (auto* combo = dynamic_cast<TComboBox*>(control)) {
            combo->SetItemIndex(static_cast<Fl_Choice*>(w)->value());
        }
    });
}

Fl_Widget* MakeWidget(TControl& control) {
    int x, y;
    WindowPosition(control, x, y);
    const int w = control.Width(), h = control.Height();
    Fl_Widget* widget = nullptr;
    if (auto* label = dynamic_cast<TLabel*>(&control)) {
        auto* box = new Fl_Box(label->Transparent ? FL_NO_BOX : FL_FLAT_BOX, x, y, w, h, nullptr);
        box->color(Colour(label->Color));
        // A label that sizes itself may run past its box; a fixed one is clipped.
        Fl_Align align = FL_ALIGN_INSIDE | FL_ALIGN_TOP | (label->AutoSize ? 0 : FL_ALIGN_CLIP);
        align |= label->Alignment == taLeftJustify ? FL_ALIGN_LEFT : label->Alignment == taRightJustify ? FL_ALIGN_RIGHT : 0;
        if (label->WordWrap) align |= FL_ALIGN_WRAP;
        box->align(align);
        widget = box;
    } else if (dynamic_cast<TButton*>(&control)) {
        widget = new Fl_Button(x, y, w, h);
    } else if (dynamic_cast<TCheckBox*>(&control)) {
        widget = new Fl_Check_Button(x, y, w, h);
    } else if (dynamic_cast<TRadioButton*>(&control)) {
        auto* radio = new Fl_Round_Button(x, y, w, h);
        radio->type(FL_RADIO_BUTTON);
        widget = radio;
    } else if (auto* bar = dynamic_cast<TScrollBar*>(&control)) {
        auto* s = new FocusScrollbar(x, y, w, h);
        s->type(bar->Kind == sbHorizontal ? FL_HORIZONTAL : FL_VERTICAL);
        s->linesize(bar->SmallChange);
        s->step(1);
        s->slider_size(0.07);
        widget = s;
    } else if (auto* combo = dynamic_cast<TComboBox*>(&control)) {
        auto* choice = new Fl_Choice(x, y, w, h);
        for (const auto& item : combo->Items) choice->add(item.c_str());
        widget = choice;
    } else if (auto* memo = dynamic_cast<TMemo*>(&control)) {
        auto* out = new Fl_Multiline_Output(x, y, w, h);
        std::string text;
        for (const auto& line : memo->Lines) text += (text.empty() ? "" : "\n") + line;
        out->value(text.c_str());
        out->box(memo->Border ? FL_DOWN_BOX : FL_FLAT_BOX);
        out->color(Colour(memo->Color));
        out->textsize(10);
        widget = out;
    } else if (auto* image = dynamic_cast<TImage*>(&control)) {
        auto* box = new ImageBox(x, y, w, h);
        if (const TBitmap* picture = image->Picture(); picture && picture->Width > 0) {
            // Three bytes a pixel: FLTK reads a fourth one as alpha.
            std::vector<uchar> rgb;
            rgb.reserve(picture->Pixels.size() * 3);
            for (std::uint32_t p : picture->Pixels) rgb.insert(rgb.end(), {uchar(p), uchar(p >> 8), uchar(p >> 16)});
            Fl_RGB_Image source(rgb.data(), picture->Width, picture->Height, 3);
            box->image(image->Stretch ? source.copy(w, h) : source.copy());
        }
        widget = box;
    } else if (auto* group = dynamic_cast<TGroupBox*>(&control)) {
        auto* g = new GroupBoxWidget(x, y, w, h);
        g->copy_label(group->Caption().c_str());
        g->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
        widget = g;
    } else if (auto* panel = dynamic_cast<TPanel*>(&control)) {
        auto* g = new Fl_Group(x, y, w, h);
        g->box(PanelBox(*panel));
        g->color(Colour(panel->Color));
        widget = g;
    } else {
        return nullptr;
    }
    widget->user_data(&control);
    if (!dynamic_cast<Fl_Group*>(widget)) widget->callback(OnWidget);
    ApplyFont(*widget, control);
    control.Peer = widget;
    SyncWidget(control);
    return widget;
}

void BuildChildren(TControl& parent, bool onForm) {
    std::vector<TControl*> children = parent.Controls();
    std::stable_sort(children.begin(), children.end(),
                     [](TControl* a, TControl* b) { return a->TabOrder < b->TabOrder; });
    for (TControl* child : children) {
        if (onForm && dynamic_cast<TImage*>(child)) continue;  // painted by the window
        Fl_Widget* widget = MakeWidget(*child);
        if (auto* group = dynamic_cast<Fl_Group*>(widget)) {
            BuildChildren(*child, false);
            group->end();
        }
    }
}

}  // namespace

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

void BuildWidgets(TForm& form) { BuildChildren(form, true); }

TControl* ControlOf(Fl_Widget* widget) { return widget ? static_cast<TControl*>(widget->user_data()) : nullptr; }

void SyncWidget(TControl& control) {
    auto* w = static_cast<Fl_Widget*>(control.Peer);
    if (!w || dynamic_cast<TForm*>(&control)) return;
    if (!dynamic_cast<TGroupBox*>(&control) && !control.Caption().empty()) w->copy_label(control.Caption().c_str());
    control.Enabled() ? w->activate() : w->deactivate();
    control.Visible() ? w->show() : w->hide();
    if (auto* c = dynamic_cast<TCheckBox*>(&control)) static_cast<Fl_Button*>(w)->value(c->Checked());
    if (auto* r = dynamic_cast<TRadioButton*>(&control)) static_cast<Fl_Button*>(w)->value(r->Checked());
    if (auto* s = dynamic_cast<TScrollBar*>(&control)) {
        auto* bar = static_cast<Fl_Scrollbar*>(w);
        bar->bounds(s->Min(), s->Max());
        bar->value(s->Position());
    }
    if (auto* combo = dynamic_cast<TComboBox*>(&control)) static_cast<Fl_Choice*>(w)->value(combo->ItemIndex());
    w->redraw();
}

}  // namespace lumaris::platform::fltk
