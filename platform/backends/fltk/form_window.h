// A form's native window. The saver takes all input itself and paints its
// pictures; a dialog leaves input to its widgets and handles only the dialog
// keys nobody used.
#pragma once

#include <FL/Fl_Window.H>

#include "platform/model/control.h"

class TForm;

namespace lumaris::platform::fltk {

class FormWindow : public Fl_Window {
public:
    FormWindow(TForm& form, int x, int y, int w, int h);

    void draw() override;
    int handle(int event) override;

private:
    int HandleAll(int event);
    int HandleDialog(int event);
    // The widget FLTK has focused (by a click) becomes the form's active control.
    void TakeFocusedControl();

    TForm& form_;
};

inline FormWindow* WindowOf(TControl& control) { return static_cast<FormWindow*>(control.Peer); }

}  // namespace lumaris::platform::fltk
