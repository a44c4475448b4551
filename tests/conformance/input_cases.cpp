// A key, a click and a pointer move from outside reach the form's handlers,
// in the form's client coordinates.
#include "platform/model/application.h"
#include "platform/model/form.h"
#include "platform/model/screen.h"
#include "tests/conformance/cases.h"

namespace lumaris::conformance {
namespace {

constexpr std::uint64_t kWait = 10000;

// Asks for the input, then runs the loop until a handler saw it.
Outcome Delivered(Probe& probe, Outside what, const bool& seen, const int& x, const int& y) {
    std::string why;
    if (!probe.Ask(what, why)) return Skip(why);
    probe.RunFor(kWait);
    if (!seen) return Fail(std::string("no ") + NameOf(what) + " reached the form's handler in 10 s");
    if (x < 0 || y < 0 || x >= Screen.Width() || y >= Screen.Height())
        return Fail(std::string("the ") + NameOf(what) + " came at (" + std::to_string(x) + "," + std::to_string(y) +
                    "), outside the " + std::to_string(Screen.Width()) + "x" + std::to_string(Screen.Height()) +
                    " form");
    return Pass();
}

}  // namespace

Outcome KeyReachesForm(Probe& probe) {
    Stage stage;
    bool seen = false;
    stage.Form().OnKeyDown = [&seen](TObject*, WORD&, TShiftState) {
        seen = true;
        Application.Terminate();
    };
    return Delivered(probe, Outside::Key, seen, 0, 0);
}

Outcome ClickReachesForm(Probe& probe) {
    Stage stage;
    bool seen = false;
    int x = 0, y = 0;
    stage.Form().OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int atX, int atY) {
        seen = true;
        x = atX;
        y = atY;
        Application.Terminate();
    };
    return Delivered(probe, Outside::Click, seen, x, y);
}

Outcome MoveReachesForm(Probe& probe) {
    Stage stage;
    bool seen = false;
    int x = 0, y = 0;
    stage.Form().OnMouseMove = [&](TObject*, TShiftState, int atX, int atY) {
        seen = true;
        x = atX;
        y = atY;
        Application.Terminate();
    };
    return Delivered(probe, Outside::Move, seen, x, y);
}

}  // namespace lumaris::conformance
