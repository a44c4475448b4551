// The suite's cases, each a function of the probe that passes, fails or
// skips with the reason why, and the form they draw on.
#pragma once

#include <string>

#include "tests/conformance/conformance.h"

class TForm;
class TImage;
class TBitmap;

namespace lumaris::conformance {

enum class Verdict { Pass, Fail, Skip };

struct Outcome {
    Verdict verdict = Verdict::Pass;
    std::string why;
};
inline Outcome Pass() { return {}; }
inline Outcome Fail(std::string why) { return {Verdict::Fail, std::move(why)}; }
inline Outcome Skip(std::string why) { return {Verdict::Skip, std::move(why)}; }

struct Case {
    const char* name;
    Outcome (*run)(Probe&);
};

Outcome TimerFires(Probe& probe);
Outcome TimerStops(Probe& probe);
Outcome LoopWakes(Probe& probe);
Outcome BufferAge(Probe& probe);
Outcome PartsShown(Probe& probe);
Outcome PartsWithinBounds(Probe& probe);
Outcome KeyReachesForm(Probe& probe);
Outcome ClickReachesForm(Probe& probe);
Outcome MoveReachesForm(Probe& probe);
Outcome ResizeEndsLoop(Probe& probe);
Outcome CloseEndsLoop(Probe& probe);

// The saver's kind of form, shown over the whole screen, with one visible
// picture of the screen's size at its origin (the one a backend shows from
// its own memory); freed with every other form at the end.
class Stage {
public:
    Stage();
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
    TForm& Form() { return *form_; }
    TImage& Picture() { return *picture_; }
    TBitmap& Bitmap();

private:
    TForm* form_ = nullptr;
    TImage* picture_ = nullptr;
};

}  // namespace lumaris::conformance
