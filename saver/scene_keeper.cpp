#include "saver/scene_keeper.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/model/sysutils.h"
#include "scene/lumaris_scene.h"
#include "scene/scene_rows.h"
#include "scene/stages.h"

using lumaris::platform::PixelSpan;

namespace lumaris::saver {

bool SceneKeeper::BandsPaintAll(const TLumarisScene& scene, const TBitmap& shown) {
    if (shown.PixelCount() == 0) return false;
    // The sky is painted at the size the buffer has when the frame starts,
    // the sea at the size the sun-and-moon stage gives it.
    const std::int64_t skyWidth = scene.Image2->Width(), skyHeight = scene.Image2->Height();
    const std::int64_t seaWidth = std::int64_t(scene.ClientWidth()) + 1,
                       seaHeight = std::int64_t(scene.ClientHeight()) + 1;
    if (skyWidth < shown.Width || seaWidth < shown.Width || seaHeight > INT32_MAX) return false;
    // The sky down to the sea, and the sea down to the bottom, at the sizes
    // they are painted at: rows that no band paints keep what earlier frames
    // drew there.
    const auto sky = lumaris::scene::SceneRowsOf(std::int32_t(skyHeight));
    const auto sea = lumaris::scene::SceneRowsOf(std::int32_t(seaHeight));
    return sky.skyEnd >= sea.seaTop && sea.seaEnd >= shown.Height;
}

bool SceneKeeper::KeptPartsCoverAll(const TLumarisScene& scene, const TBitmap& shown) {
    // The sun-and-moon stage sizes the buffer; until it has, the stages
    // before it see another size than those after it.
    return scene.Image2->Width() == std::int64_t(scene.ClientWidth()) + 1 &&
           scene.Image2->Height() == std::int64_t(scene.ClientHeight()) + 1 && BandsPaintAll(scene, shown);
}

SceneKeeper::Inputs SceneKeeper::InputsOf(const TLumarisScene& scene, const TBitmap& shown) const {
    Inputs in;
    in.pictureWidth = shown.Width;
    in.pictureHeight = shown.Height;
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

namespace {

// The scene's kept parts, for the kept picture to draw as often as it needs.
class KeptStages final : public KeptPicture::Drawing {
public:
    explicit KeptStages(TLumarisScene& scene) : scene_(scene) {}
    void Draw(TCanvas& canvas, lumaris::scene::StageWatch& watch) override {
        lumaris::scene::DrawStages(scene_, lumaris::scene::StagePass::KeptAlone(canvas, &watch));
    }

private:
    TLumarisScene& scene_;
};

// Before each stage of the moving pass: what the stages before it drew
// under its kept parts or a later stage's is covered again by the kept
// picture, as the whole frame draws those parts over them.
class CoverEarlierParts final : public lumaris::scene::StageWatch {
public:
    CoverEarlierParts(const KeptPicture& kept, const lumaris::platform::SpanLog& log, TBitmap& shown)
        : kept_(kept), log_(log), shown_(shown) {}
    void BeforeStage(int index) override {
        if (!kept_.CoversFrom(index)) return;
        const auto& spans = log_.Spans();
        // The last span may have grown since: it is looked at again.
        for (std::size_t k = seen_ ? seen_ - 1 : 0; k < spans.size(); ++k) kept_.Cover(shown_, spans[k], index);
        seen_ = spans.size();
    }

private:
    const KeptPicture& kept_;
    const lumaris::platform::SpanLog& log_;
    TBitmap& shown_;
    std::size_t seen_ = 0;
};

}  // namespace

void SceneKeeper::Rebuild(TLumarisScene& scene, const Inputs& inputs) {
    KeptStages stages(scene);
    kept_.Build(inputs.pictureWidth, inputs.pictureHeight, stages);
    keptFor_ = inputs;
    heldAges_ = 0;
}

void SceneKeeper::Forget() {
    keptFor_.reset();
    heldAges_ = 0;
}

void SceneKeeper::HandBufferTheShownPicture(TLumarisScene& scene, const TBitmap& shown) {
    if (!last_ || *last_ == Way::wholeOnBuffer) return;
    // Made now if no whole frame has drawn on it yet.
    *scene.Image2->Canvas()->Bitmap() = shown;
}

void SceneKeeper::Restore(const lumaris::platform::SpanLog& spans, TBitmap& shown) {
    for (const PixelSpan& s : spans.Spans()) {
        kept_.CopySpan(shown.Row(s.y), s.y, s.x0, s.x1);
        damage_.Mark(s);
    }
}

SceneKeeper::Way SceneKeeper::WayOf(const TLumarisScene& scene, const TBitmap& shown) const {
    if (KeptPartsCoverAll(scene, shown)) return Way::overKept;
    return BandsPaintAll(scene, shown) ? Way::wholeInShown : Way::wholeOnBuffer;
}

bool SceneKeeper::Render(TLumarisScene& scene, TBitmap& shown, int bufferAge) {
    if (damage_.Width() != shown.Width || damage_.Height() != shown.Height) damage_.Resize(shown.Width, shown.Height);
    damage_.Clear();
    const Way way = WayOf(scene, shown);
    if (way != Way::overKept) Forget();
    switch (way) {
        case Way::wholeOnBuffer:
            // The whole frame draws on the buffer over the picture shown.
            HandBufferTheShownPicture(scene, shown);
            break;
        case Way::wholeInShown: DrawWholeInShown(scene, shown); break;
        case Way::overKept: DrawOverKept(scene, shown, bufferAge); break;
    }
    last_ = way;
    return way != Way::wholeOnBuffer;
}

void SceneKeeper::DrawWholeInShown(TLumarisScene& scene, TBitmap& shown) {
    // Every pixel is painted anew: the whole frame needs no buffer.
    TCanvas whole(&shown);
    lumaris::scene::DrawStages(scene, lumaris::scene::StagePass::Whole(whole));
    damage_.MarkAll();
}

void SceneKeeper::DrawOverKept(TLumarisScene& scene, TBitmap& shown, int bufferAge) {
    const Inputs inputs = InputsOf(scene, shown);
    const bool rebuilt = !keptFor_ || !(inputs == *keptFor_);
    if (rebuilt) Rebuild(scene, inputs);
    for (FrameRecord& record : history_)
        if (record.runTiles.Width() != shown.Width || record.runTiles.Height() != shown.Height)
            record.runTiles.Resize(shown.Width, shown.Height);
    // This frame's record takes the place of the oldest.
    FrameRecord& now = Aged(kHistory);
    lumaris::scene::OverKept over;
    over.rowColours = kept_.RowColours();
    over.mixedRowsBefore = kept_.MixedRowsBefore();
    over.tiles = &now.runTiles;
    over.drawn = &now.runs;
    if (rebuilt || bufferAge < 1 || bufferAge > heldAges_) {
        kept_.CopyAll(shown);
        damage_.MarkAll();
    } else {
        FrameRecord& held = Aged(bufferAge);
        Restore(held.spans, shown);
        over.putBack = &held.runs;
        damage_.Add(held.runTiles);
        // What is shown now, the frames since, differs there too.
        for (int age = 1; age < bufferAge; ++age) {
            damage_.Mark(Aged(age).spans);
            damage_.Add(Aged(age).runTiles);
        }
    }
    now.runTiles.Clear();
    now.spans.Clear();

    TCanvas moving(&shown);
    moving.SetSpanLog(&now.spans);
    CoverEarlierParts cover(kept_, now.spans, shown);
    const bool runsFit = lumaris::platform::ShortRuns::Fit(shown.Width, shown.Height);
    lumaris::scene::DrawStages(scene,
                               lumaris::scene::StagePass::MovingAlone(moving, runsFit ? &over : nullptr, &cover));
    damage_.Mark(now.spans);
    damage_.Add(now.runTiles);
    newest_ = int(&now - history_);
    if (heldAges_ < kHistory) ++heldAges_;
}

}  // namespace lumaris::saver
