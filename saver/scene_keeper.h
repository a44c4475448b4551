// Frames drawn over a kept picture. The parts of the scene that change only
// with the clock's 5- and 12-minute steps, the size or a setting are drawn
// once into a description of them (kept_picture.h): a colour a row and the
// body's box. Each frame puts that picture back under what the frame before
// drew over it, draws the moving parts straight into the shown picture and
// records which tiles changed, so that only those are shown. The result is
// the whole frame's, pixel for pixel. The scene's hidden buffer (Image2) is
// drawn on, and so given its memory, only where a whole frame needs it.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/raster/bitmap.h"
#include "platform/raster/canvas.h"
#include "platform/raster/picture_damage.h"
#include "platform/raster/short_runs.h"
#include "saver/kept_picture.h"

class TLumarisScene;

namespace lumaris::saver {

class SceneKeeper {
public:
    // One frame of the scene, whose clock has been updated, into `shown`,
    // whose memory holds the frame drawn `bufferAge` frames ago (1 the last
    // one, 2 the one before; 0 unknown). Where the bands paint every pixel
    // but the kept picture cannot serve (the stages of this frame see two
    // sizes), the whole frame is drawn straight into `shown`. False when
    // some pixels keep what the last frame left there: the caller draws the
    // whole frame on the scene's buffer, which then holds the picture shown.
    bool Render(TLumarisScene& scene, TBitmap& shown, int bufferAge);
    // What the last frame Render drew changed in the shown picture.
    lumaris::platform::TileDamage& Damage() { return damage_; }
    // Whether the last frame Render drew was drawn over the kept picture.
    bool LastFrameOverKept() const { return last_ == Way::overKept; }

private:
    // How a frame is drawn, chosen once from the scene and the picture.
    enum class Way {
        wholeOnBuffer,  // some pixels keep what the last frame left: the caller draws on the buffer
        wholeInShown,   // the bands paint every pixel, but the stages see two sizes
        overKept,       // the moving parts over the kept picture
    };
    Way WayOf(const TLumarisScene& scene, const TBitmap& shown) const;
    void DrawWholeInShown(TLumarisScene& scene, TBitmap& shown);
    void DrawOverKept(TLumarisScene& scene, TBitmap& shown, int bufferAge);
    // What the kept picture depends on.
    struct Inputs {
        std::int32_t pictureWidth = 0, pictureHeight = 0;          // of the picture shown
        std::int32_t width = 0, height = 0, bodyX = 0, bodyY = 0;  // as the stages see the buffer
        std::uint8_t hour = 0, fifths = 0, twelfths = 0;           // the minute counts only in these steps
        bool moonPhase = false;
        std::int64_t day = 0;
        friend bool operator==(const Inputs&, const Inputs&) = default;
    };
    // Whether this frame's bands paint every pixel of the picture shown.
    static bool BandsPaintAll(const TLumarisScene& scene, const TBitmap& shown);
    // Whether, besides, every stage sees the buffer at one size, so that the
    // kept parts may be drawn apart from the moving ones.
    static bool KeptPartsCoverAll(const TLumarisScene& scene, const TBitmap& shown);
    Inputs InputsOf(const TLumarisScene& scene, const TBitmap& shown) const;
    void Rebuild(TLumarisScene& scene, const Inputs& inputs);
    void Forget();
    // Before the caller draws a whole frame on the scene's buffer: the
    // buffer holds the picture shown.
    void HandBufferTheShownPicture(TLumarisScene& scene, const TBitmap& shown);
    // What a frame drawn over the kept picture drew over it: the spans its
    // canvas logged, the runs drawn unlogged and the tiles they lie in.
    struct FrameRecord {
        lumaris::platform::SpanLog spans;
        lumaris::platform::ShortRuns runs;
        lumaris::platform::TileDamage runTiles;
    };
    // A record per buffer age: a memory of age a holds the kept picture and
    // what the frame a frames ago drew, if it was drawn since the kept
    // picture was (a <= heldAges_).
    static constexpr int kHistory = 2;
    FrameRecord history_[kHistory];
    int newest_ = 0;
    int heldAges_ = 0;
    FrameRecord& Aged(int age) { return history_[(newest_ + kHistory - (age - 1)) % kHistory]; }
    // Puts the kept picture back under the spans, marking each as changed.
    void Restore(const lumaris::platform::SpanLog& spans, TBitmap& shown);

    KeptPicture kept_;
    std::optional<Inputs> keptFor_;  // what the kept picture was drawn for
    lumaris::platform::TileDamage damage_;
    std::optional<Way> last_;  // how the last frame was drawn, once there is one
};

}  // namespace lumaris::saver
