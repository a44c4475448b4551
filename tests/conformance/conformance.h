// The cases every backend must pass, written once against the layer's
// seam: timers and the loop's waking, the buffer a frame is drawn into and
// the parts shown of it, resizing and closing the window, and input reaching
// the form. A probe program per backend installs its backend and hands the
// suite what the seam does not say (the outside world's events, whether the
// loop ended for a new size or for good, what the display shows).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/types.h"

class TImage;

namespace lumaris::conformance {

// What the world outside the program is asked to do.
enum class Outside { Key, Click, Move, Resize, Close };
const char* NameOf(Outside what);

class Probe {
public:
    virtual ~Probe() = default;
    // Has the outside world do `what`, or says why this backend cannot
    // have it (the case is then skipped). By default the request goes to
    // the probe's driver as the line "AWAIT <what>" on standard output.
    virtual bool Ask(Outside what, std::string& why);
    // Runs the installed event loop until Application is terminated, the
    // loop ends by itself, or about `ms` of the loop's clock have passed;
    // true when it ended before that time.
    virtual bool RunFor(std::uint64_t ms);
    // After the loop ended by itself: for a new size, or for good.
    virtual bool Resized() const = 0;
    virtual bool Finished() const = 0;
    // What the display shows of the picture at each point, asked at the
    // tick after its parts were presented (the loop has sent them, a
    // compositor has taken them); no points ask whether it can be read;
    // nullopt where it cannot.
    virtual std::optional<std::vector<std::uint32_t>> Shown(TImage& picture, const std::vector<TPoint>& points) = 0;
    // The timer deadlines of a real clock are loose; a virtual clock's exact.
    virtual bool ExactClock() const { return false; }
};

// Runs every case on the installed target, one line each ("PASS name",
// "FAIL name: why", "SKIP name: why"); 0 when none failed.
int RunSuite(Probe& probe);
// A probe's command line "--list": prints the cases' names, one a line, in
// the order they run, and says true; a driver checks a run against them.
bool ListOnly(int argc, char** argv);

}  // namespace lumaris::conformance
