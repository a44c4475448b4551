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

// A glint drawn straight over the kept picture, as it must be put back: its
// length (0 to 255) pixels from `offset` in the picture's memory, in the
// kept colour of its row (a pixel, 24 bits), packed in 8 bytes. A record
// never drawn is empty, so putting it back writes nothing.
struct GlintSpan {
    std::uint32_t offset = 0, keptColourAndLength = 0;
    std::uint32_t Length() const { return keptColourAndLength >> 24; }
    std::uint32_t KeptColour() const { return keptColourAndLength & 0xFFFFFFu; }
    static std::uint32_t Pack(std::uint32_t keptColour, std::uint32_t length) {
        return (keptColour & 0xFFFFFFu) | length << 24;
    }
};

// What the sea stage needs to draw its glints straight over the kept picture
// without logging them: one record a slot (the scene's kGlintSlots in each
// array), in a picture of fewer than 2^32 pixels. Glints above the sea go
// through the moving canvas's log.
struct GlintsOverKept {
    const std::uint32_t* rowColours = nullptr;       // the kept picture's, one a row of the picture
    lumaris::platform::TileDamage* tiles = nullptr;  // where this frame's glints lie
    GlintSpan* putBack = nullptr;                    // what the memory holds over the kept picture (nullptr: none)
    GlintSpan* drawn = nullptr;                      // this frame's, written after putBack is read (may be the same)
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
    static StagePass KeptAlone(TCanvas& canvas) { return StagePass(nullptr, &canvas, nullptr); }
    // The moving canvas's span log, if it has one, records what they draw.
    static StagePass MovingAlone(TCanvas& canvas, const GlintsOverKept* glints = nullptr) {
        StagePass pass(nullptr, nullptr, &canvas);
        pass.glints_ = glints;
        return pass;
    }

    bool DrawsKept() const { return Whole() || kept_; }
    bool DrawsMoving() const { return Whole() || moving_; }
    bool MovingAloneOverKept() const { return moving_ != nullptr; }
    // Set when the glints are drawn straight over the kept picture.
    const GlintsOverKept* Glints() const { return glints_; }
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
};

}  // namespace lumaris::scene
