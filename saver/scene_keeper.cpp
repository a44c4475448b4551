#include "saver/scene_keeper.h"

#include <algorithm>
#include <cmath>

#include "platform/sysutils.h"
#include "scene/lumaris_scene.h"
#include "scene/scene_rows.h"
#include "scene/stages.h"

using lumaris::platform::PixelSpan;

namespace lumaris::saver {

bool SceneKeeper::KeptPartsCoverAll(const TLumarisScene& scene, const TBitmap& buffer, const TBitmap& shown) {
    const std::int32_t W = scene.Image2->Width(), H = scene.Image2->Height();
    // The sun-and-moon stage sizes the buffer; until it has, the stages
    // before it see another size than those after it.
    if (W != scene.ClientWidth() + 1 || H != scene.ClientHeight() + 1) return false;
    if (buffer.PixelCount() == 0 || shown.Width != buffer.Width || shown.Height != buffer.Height) return false;
    if (W < buffer.Width) return false;
    // No rows between the sky and the sea, and the sea down to the bottom:
    // rows that no band paints keep what earlier frames drew there.
    const auto rows = lumaris::scene::SceneRowsOf(H);
    return rows.skyBand > 0 && rows.seaBand > 0 && rows.skyEnd >= rows.seaTop && rows.seaEnd >= buffer.Height;
}

SceneKeeper::Inputs SceneKeeper::InputsOf(const TLumarisScene& scene) const {
    Inputs in;
    in.width = scene.Image2->Width();
    in.height = scene.Image2->Height();
    in.bodyX = scene.BodyX;
    in.bodyY = scene.BodyY;
    in.hour = scene.SceneClock.ClockHour;
    in.fifths = std::uint8_t(scene.SceneClock.ClockMinute / 5);
    in.twelfths = std::uint8_t(scene.SceneClock.ClockMinute / 12);
    in.moonPhase = scene.MoonPhaseOn;
    if (in.moonPhase) in.day = std::int64_t(std::floor(Date()));
    return in;
}

void SceneKeeper::Rebuild(TLumarisScene& scene, const Inputs& inputs) {
    lumaris::scene::DrawStages(scene, lumaris::scene::StagePass::KeptAlone(*scene.Image2->Canvas()));
    inputs_ = inputs;
    valid_ = true;
    drawnSinceRebuild_ = 0;
}

void SceneKeeper::Forget() {
    valid_ = false;
    drawnSinceRebuild_ = 0;
}

void SceneKeeper::Restore(const lumaris::platform::SpanLog& spans, const TBitmap& kept, TBitmap& shown,
                          std::int32_t seaTop) {
    for (const PixelSpan& s : spans.Spans()) {
        std::uint32_t* to = shown.Row(s.y);
        const std::uint32_t* from = kept.Row(s.y);
        // A sea row is one colour in the kept picture: it is not read along
        // the span. Spans above the sea (stars, the airplane, seagulls) are a
        // pixel or two: a plain loop beats a call.
        if (s.y >= seaTop) {
            FillRun(to, s.x0, s.x1, from[0]);
        } else {
            for (std::int32_t x = s.x0; x < s.x1; ++x) to[x] = from[x];
        }
        damage_.Mark(s);
    }
}

bool SceneKeeper::Render(TLumarisScene& scene, TBitmap& shown, int bufferAge) {
    TBitmap& buffer = *scene.Image2->Canvas()->Bitmap();
    if (!KeptPartsCoverAll(scene, buffer, shown)) {
        // The whole frame draws on the buffer over the picture shown.
        if (valid_ && buffer.Width == shown.Width && buffer.Height == shown.Height) buffer = shown;
        Forget();
        return false;
    }
    const Inputs inputs = InputsOf(scene);
    const bool rebuilt = !valid_ || !(inputs == inputs_);
    if (rebuilt) Rebuild(scene, inputs);
    const TBitmap& kept = buffer;
    if (damage_.Width() != shown.Width || damage_.Height() != shown.Height) damage_.Resize(shown.Width, shown.Height);
    damage_.Clear();

    const auto rows = lumaris::scene::SceneRowsOf(inputs.height);
    lumaris::platform::SpanLog& last = spans_[newest_];
    lumaris::platform::SpanLog& before = spans_[1 - newest_];
    for (auto& spans : glintSpans_)
        if (!spans) spans.reset(new lumaris::scene::GlintSpan[TLumarisScene::kGlintSlots]);
    lumaris::scene::GlintSpan* lastGlints = glintSpans_[newest_].get();
    lumaris::scene::GlintSpan* glintsBefore = glintSpans_[1 - newest_].get();
    lumaris::platform::TileDamage& lastGlintTiles = glintTiles_[newest_];
    lumaris::platform::TileDamage& glintTilesBefore = glintTiles_[1 - newest_];
    for (auto& tiles : glintTiles_)
        if (tiles.Width() != shown.Width || tiles.Height() != shown.Height) tiles.Resize(shown.Width, shown.Height);
    lumaris::scene::GlintsOverKept glints;
    glints.kept = &kept;
    glints.tiles = &glintTilesBefore;
    glints.drawn = glintsBefore;  // this frame's take the place of the oldest
    if (rebuilt || bufferAge < 1 || bufferAge > drawnSinceRebuild_) {
        std::copy(kept.Pixels(), kept.Pixels() + kept.PixelCount(), shown.Pixels());
        damage_.MarkAll();
    } else if (bufferAge == 1) {
        Restore(last, kept, shown, rows.seaTop);
        glints.putBack = lastGlints;
        damage_.Add(lastGlintTiles);
    } else {
        Restore(before, kept, shown, rows.seaTop);
        damage_.Mark(last);  // what is shown now, the last frame, differs there too
        glints.putBack = glintsBefore;
        damage_.Add(glintTilesBefore);
        damage_.Add(lastGlintTiles);
    }
    glintTilesBefore.Clear();

    // This frame's spans take the place of the oldest record.
    before.Clear();
    TCanvas moving(&shown);
    moving.SetSpanLog(&before);
    // Offsets in the glints' records are 32 bits.
    const bool glintRecords = std::uint64_t(shown.Width) * std::uint64_t(shown.Height) < (std::uint64_t(1) << 32);
    lumaris::scene::DrawStages(scene, lumaris::scene::StagePass::MovingAlone(moving, glintRecords ? &glints : nullptr));
    damage_.Mark(before);
    damage_.Add(glintTilesBefore);
    newest_ = 1 - newest_;
    if (drawnSinceRebuild_ < kHistory) ++drawnSinceRebuild_;
    return true;
}

}  // namespace lumaris::saver
