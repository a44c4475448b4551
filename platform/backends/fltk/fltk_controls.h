// Native FLTK widgets for the standard controls, one peer per control class:
// a peer creates its class's widget from the object model, mirrors the
// model's state into it and reports the user's changes back.
#pragma once

class Fl_Widget;
class TControl;
class TForm;
struct TFont;

namespace lumaris::platform::fltk {

class ControlPeer {
public:
    virtual ~ControlPeer() = default;
    // The widget at window position (x, y), or nullptr for a control the
    // window paints itself.
    virtual Fl_Widget* Create(TControl& control, int x, int y) = 0;
    // The font its caption and text are drawn in: the form's by default.
    virtual const TFont& FontOf(const TControl& control);
    // Mirrors the class's own state (beyond caption, enabled and visible).
    virtual void Sync(TControl&, Fl_Widget&) {}
    // The user changed the widget: tell the model.
    virtual void Changed(TControl&, Fl_Widget&) {}
};

// The peer registered for a control's class (by its ClassName), or nullptr.
ControlPeer* PeerFor(const TControl& control);

// Tab and the arrows: the keys FLTK would use to move the focus itself.
bool IsNavigationKey(int key);

// Creates widgets for the form's controls inside the current FLTK group (the
// form's window), in tab order within each parent. Pictures placed directly on
// the form are painted by the window itself and get no widget.
void BuildWidgets(TForm& form);
// Mirrors a control's state into its widget, if it has one.
void SyncWidget(TControl& control);
// The control behind a widget, or nullptr.
TControl* ControlOf(Fl_Widget* widget);

}  // namespace lumaris::platform::fltk
