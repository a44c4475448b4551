#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/model/application.h"
#include "platform/seams/backend.h"
#include "platform/model/form.h"
#include "platform/model/image.h"
#include "platform/model/screen.h"
#include "platform/model/timer.h"
#include "tests/conformance/cases.h"
#include "tests/conformance/watchdog.h"

namespace lumaris::conformance {
namespace {

// In the order they run: the window's own end comes last.
constexpr Case kCases[] = {
    {"timer-fires", TimerFires},
    {"timer-stops", TimerStops},
    {"loop-wakes", LoopWakes},
    {"buffer-age", BufferAge},
    {"parts-shown", PartsShown},
    {"parts-within-bounds", PartsWithinBounds},
    {"key-reaches-form", KeyReachesForm},
    {"click-reaches-form", ClickReachesForm},
    {"move-reaches-form", MoveReachesForm},
    {"resize-ends-loop", ResizeEndsLoop},
    {"close-ends-loop", CloseEndsLoop},
};

}  // namespace

void TimedOut(const char* name) {
    std::printf("FAIL %s: did not come back within %d s\n", name, Watchdog::kSeconds);
    std::fflush(stdout);
    std::_Exit(1);
}

const char* NameOf(Outside what) {
    switch (what) {
        case Outside::Key: return "key";
        case Outside::Click: return "click";
        case Outside::Move: return "move";
        case Outside::Resize: return "resize";
        case Outside::Close: return "close";
    }
    return "?";
}

bool Probe::Ask(Outside what, std::string&) {
    std::printf("AWAIT %s\n", NameOf(what));
    std::fflush(stdout);
    return true;
}

bool Probe::RunFor(std::uint64_t ms) {
    Application.Initialize();
    bool expired = false;
    TTimer deadline(nullptr);
    deadline.SetEnabled(false);
    deadline.SetInterval(std::uint32_t(ms));
    deadline.OnTimer = [&expired](TObject*) {
        expired = true;
        Application.Terminate();
    };
    deadline.SetEnabled(true);
    platform::CurrentEventLoop().RunMessageLoop();
    return !expired;
}

int RunSuite(Probe& probe) {
    int failures = 0;
    for (const Case& c : kCases) {
        Outcome outcome;
        {
            const Watchdog watchdog(c.name);
            outcome = c.run(probe);
        }
        Application.FreeForms();
        Application.Initialize();
        switch (outcome.verdict) {
            case Verdict::Pass: std::printf("PASS %s\n", c.name); break;
            case Verdict::Skip: std::printf("SKIP %s: %s\n", c.name, outcome.why.c_str()); break;
            case Verdict::Fail:
                std::printf("FAIL %s: %s\n", c.name, outcome.why.c_str());
                ++failures;
                break;
        }
        std::fflush(stdout);
    }
    return failures ? 1 : 0;
}

bool ListOnly(int argc, char** argv) {
    if (argc != 2 || std::strcmp(argv[1], "--list") != 0) return false;
    for (const Case& c : kCases) std::printf("%s\n", c.name);
    return true;
}

Stage::Stage() {
    Application.CreateForm(form_);
    form_->Role = frScreenSaver;
    form_->BorderStyle = bsNone;
    form_->SetWindowState(wsMaximized);
    picture_ = new TImage(form_);
    picture_->SetParent(form_);
    picture_->SetVisible(true);
    picture_->SetBounds(0, 0, Screen.Width(), Screen.Height());
    form_->Show();
    picture_->Canvas();  // its memory, once the form is shown
}

Stage::~Stage() { Application.FreeForms(); }

TBitmap& Stage::Bitmap() { return *picture_->Canvas()->Bitmap(); }

}  // namespace lumaris::conformance
