// What one run of a scene stage draws, and on which canvas. A whole frame
// draws every part on one picture in stage order. The kept parts (the sky and
// sea bands, the sun, the moon and its glow) change only with the clock's
// minute, the size or a setting and may be drawn alone; the moving parts
// (stars, the airplane, glints, seagulls) may then be drawn alone over a copy
// of them. Drawn alone, each moving part keeps to the rows no kept part
// painted after it in the whole frame would cover, and takes the same random
// numbers, so the picture is the same.
#pragma once

#include <cstdint>
#include <limits>

#include "platform/raster/bitmap.h"
#include "platform/raster/canvas.h"
#include "platform/model/image.h"
#include "platform/raster/picture_damage.h"
#include "platform/raster/short_runs.h"

namespace lumaris::scene {

// The kept picture as parts drawn straight over it without the span log
// see it: they put back themselves what the memory's frame drew of theirs
// and keep a record of their own runs and of the tiles they lie in.
struct OverKept {
    const std::uint32_t* rowColours = nullptr;  // one a row of the picture
    // Rows above each row (and the picture's foot) that hold other colours
    // than their row's: runs on rows [a, b) may be put back by the rows'
    // colours alone when the counts at a and b are the same.
    const std::uint32_t* mixedRowsBefore = nullptr;
    lumaris::platform::TileDamage* tiles = nullptr;  // where this frame's runs lie
    const lumaris::platform::ShortRuns* putBack =
        nullptr;                                    // what the memory holds over the kept picture (nullptr: none)
    lumaris::platform::ShortRuns* drawn = nullptr;  // this frame's, written after putBack is read (may be the same)
};

// Told by DrawStages before each stage it runs, with the stage's place in
// the list: for a pass that keeps apart what each stage draws.
class StageWatch {
public:
    virtual void BeforeStage(int index) = 0;

protected:
    ~StageWatch() = default;
};

class StagePass {
public:
    // Every part on the picture's canvas, taken only when a stage draws (the
    // picture's bitmap is made at its size of that moment).
    static StagePass Whole(TImage& picture) { return StagePass(&picture, nullptr, nullptr); }
    // Every part on one canvas.
    static StagePass Whole(TCanvas& canvas) {
        StagePass pass(nullptr, nullptr, nullptr);
        pass.wholeCanvas_ = &canvas;
        return pass;
    }
    static StagePass KeptAlone(TCanvas& canvas, StageWatch* watch = nullptr) {
        StagePass pass(nullptr, &canvas, nullptr);
        pass.watch_ = watch;
        return pass;
    }
    // The moving canvas's span log, if it has one, records what they draw.
    static StagePass MovingAlone(TCanvas& canvas, const OverKept* overKept = nullptr, StageWatch* watch = nullptr) {
        StagePass pass(nullptr, nullptr, &canvas);
        pass.overKept_ = overKept;
        pass.watch_ = watch;
        return pass;
    }

    bool DrawsKept() const { return Whole() || kept_; }
    bool DrawsMoving() const { return Whole() || moving_; }
    bool MovingAloneOverKept() const { return moving_ != nullptr; }
    // Set when parts may be drawn straight over the kept picture, unlogged.
    const OverKept* OverKeptPicture() const { return overKept_; }
    StageWatch* Watch() const { return watch_; }
    TCanvas& Kept() const { return Whole() ? WholeCanvas() : *kept_; }
    TCanvas& Moving() const { return Whole() ? WholeCanvas() : *moving_; }
    // The canvas whose pen, brush and copy mode a stage sets up: in a whole
    // frame its parts share one; drawn apart, each has its own.
    TCanvas& StageCanvas() const { return DrawsKept() ? Kept() : Moving(); }
    // Drawn alone, moving parts stay above `end`: kept parts cover the rows below.
    void MovingRowsEndAt(std::int32_t end) const {
        if (moving_) moving_->SetClip(Rect(0, 0, std::numeric_limits<int>::max(), end));
    }

private:
    StagePass(TImage* whole, TCanvas* kept, TCanvas* moving) : whole_(whole), kept_(kept), moving_(moving) {}
    bool Whole() const { return whole_ || wholeCanvas_; }
    TCanvas& WholeCanvas() const { return wholeCanvas_ ? *wholeCanvas_ : *whole_->Canvas(); }
    TImage* whole_;
    TCanvas* wholeCanvas_ = nullptr;
    TCanvas* kept_;
    TCanvas* moving_;
    const OverKept* overKept_ = nullptr;
    StageWatch* watch_ = nullptr;
};

}  // namespace lumaris::scene
