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

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/image.h"
#include "platform/picture_damage.h"

namespace lumaris::scene {

// The glints one frame drew straight over the kept picture, as they must be
// put back: a record a slot (the scene's kGlintSlots), the run of 0 to 15
// pixels from an offset in the picture's memory packed in 4 bytes (a
// picture of fewer than 2^28 pixels), and how the slots lay in the bands. A
// record never drawn is empty, so putting it back writes nothing.
struct GlintRecords {
    static constexpr std::uint32_t kLengthBits = 4;
    static std::uint32_t Pack(std::uint32_t offset, std::uint32_t length) { return offset << kLengthBits | length; }
    static std::uint32_t Offset(std::uint32_t run) { return run >> kLengthBits; }
    static std::uint32_t Length(std::uint32_t run) { return run & ((1u << kLengthBits) - 1); }

    std::uint32_t* runs = nullptr;
    std::int32_t slots = 0;    // the slots the frame drew, from 0
    std::int64_t perBand = 0;  // (W div 200) x WaveDensity: with the picture, where each slot's band lies
    bool inOwnBands = true;    // every run lies on the rows of its slot's band
};

// What the sea stage needs to draw its glints straight over the kept picture
// without logging them. Glints above the sea go through the moving canvas's
// log.
struct GlintsOverKept {
    const std::uint32_t* rowColours = nullptr;       // the kept picture's, one a row of the picture
    // Rows above each row (and the picture's foot) that hold other colours
    // than their row's: glints on rows [a, b) may be put back by the rows'
    // colours alone when the counts at a and b are the same.
    const std::uint32_t* mixedRowsBefore = nullptr;
    lumaris::platform::TileDamage* tiles = nullptr;  // where this frame's glints lie
    const GlintRecords* putBack = nullptr;           // what the memory holds over the kept picture (nullptr: none)
    GlintRecords* drawn = nullptr;                   // this frame's, written after putBack is read (may be the same)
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
    static StagePass MovingAlone(TCanvas& canvas, const GlintsOverKept* glints = nullptr,
                                 StageWatch* watch = nullptr) {
        StagePass pass(nullptr, nullptr, &canvas);
        pass.glints_ = glints;
        pass.watch_ = watch;
        return pass;
    }

    bool DrawsKept() const { return Whole() || kept_; }
    bool DrawsMoving() const { return Whole() || moving_; }
    bool MovingAloneOverKept() const { return moving_ != nullptr; }
    // Set when the glints are drawn straight over the kept picture.
    const GlintsOverKept* Glints() const { return glints_; }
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
    const GlintsOverKept* glints_ = nullptr;
    StageWatch* watch_ = nullptr;
};

}  // namespace lumaris::scene
