// Native FLTK widgets for the standard controls: built from the object
// model, kept in step with it, and reporting user changes back to it.
#pragma once

#include <FL/Enumerations.H>

class Fl_Widget;
class TControl;
class TForm;
struct TFont;

namespace lumaris::platform::fltk {

// Registers the Japanese fonts the forms name (IPA fonts through fontconfig).
void InstallFonts();
Fl_Font FontFor(const TFont& font);

// Creates widgets for the form's controls inside the current FLTK group (the
// form's window), in tab order within each parent. Pictures placed directly on
// the form are painted by the window itself and get no widget.
void BuildWidgets(TForm& form);
// Mirrors a control's state into its widget, if it has one.
void SyncWidget(TControl& control);
// The control behind a widget, or nullptr.
TControl* ControlOf(Fl_Widget* widget);

}  // namespace lumaris::platform::fltk
