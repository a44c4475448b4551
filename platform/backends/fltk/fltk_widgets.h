// The FLTK widgets of our own that stand in for the dialogs' controls where
// FLTK's differ: a group box, a panel, a scroll bar that takes the focus, a
// box that owns its picture.
#pragma once

#include <FL/Fl_Box.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Scrollbar.H>

namespace lumaris::platform::fltk {

// An engraved frame with the caption standing on its top line.
class GroupBoxWidget : public Fl_Group {
public:
    GroupBoxWidget(int x, int y, int w, int h) : Fl_Group(x, y, w, h) { box(FL_NO_BOX); }
    int handle(int event) override;
    void draw() override;
};

class PanelWidget : public Fl_Group {
public:
    PanelWidget(int x, int y, int w, int h) : Fl_Group(x, y, w, h) {}
    int handle(int event) override;
};

// A scroll bar that takes the keyboard focus, so Tab reaches it and the arrow
// keys move it, as in the dialogs it stands in for.
class FocusScrollbar : public Fl_Scrollbar {
public:
    FocusScrollbar(int x, int y, int w, int h) : Fl_Scrollbar(x, y, w, h) {}
    int handle(int event) override;
    void draw() override;
};

// A box that owns the picture it shows.
class ImageBox : public Fl_Box {
public:
    ImageBox(int x, int y, int w, int h) : Fl_Box(x, y, w, h) {}
    ~ImageBox() override { delete image(); }
};

}  // namespace lumaris::platform::fltk
