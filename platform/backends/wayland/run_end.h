// How one output's run ends: a new size (the scene starts again), the end
// of the saver with its exit status, or the compositor gone. Each role that
// learns of it says so here; the message loop, once there is one, ends.
#pragma once

namespace lumaris::platform::wayland {

// How a run on one output ended, as its exit status.
enum OutputExit { kStopped = 0, kFailed = 1, kOutputGone = 3 };

class RunEnd {
public:
    bool Resized() const { return resized_; }
    bool Finished() const { return finished_; }
    OutputExit Exit() const { return exit_; }

    // Open succeeded: from then on a loop's target is installed.
    void Opened() {
        resized_ = false;
        opened_ = true;
    }
    // A message loop starts (the first, or again at a new size).
    void LoopStarts() { resized_ = false; }
    // The scene starts again at a new size.
    void StartAgain();
    void End(OutputExit exit);
    // The connection broke: the run fails, once.
    void Lost();

private:
    // Ends the message loop, once there is one.
    void EndLoop();

    bool resized_ = false, finished_ = false;
    bool opened_ = false;
    OutputExit exit_ = kStopped;
};

}  // namespace lumaris::platform::wayland
