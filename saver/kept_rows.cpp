#include "saver/kept_rows.h"

#include <algorithm>

using lumaris::platform::PixelSpan;

void KeptRows::Start(const lumaris::platform::SpanLog& drawn, const TBitmap& kept, TBitmap& shown,
                     const lumaris::scene::SceneRows& rows, lumaris::platform::TileDamage& damage) {
    kept_ = &kept;
    shown_ = &shown;
    damage_ = &damage;
    seaTop_ = std::clamp(rows.seaTop, 0, shown.Height);
    const std::size_t groups = 1 + std::size_t(shown.Height - seaTop_);
    first_.assign(groups + 1, 0);  // the memory stays: the sizes do
    auto groupOf = [this](std::int32_t y) { return y < seaTop_ ? std::size_t(0) : std::size_t(y - seaTop_ + 1); };
    for (const PixelSpan& s : drawn.Spans()) ++first_[groupOf(s.y) + 1];
    for (std::size_t g = 0; g < groups; ++g) first_[g + 1] += first_[g];
    if (sorted_.size() < drawn.Size()) sorted_.resize(drawn.Size());
    at_.assign(first_.begin(), first_.end() - 1);
    for (const PixelSpan& s : drawn.Spans()) sorted_[std::size_t(at_[groupOf(s.y)]++)] = s;
    next_ = 0;
}

void KeptRows::Reached(std::int32_t end) {
    while (next_ + 1 < first_.size() && TopOf(next_) < end) Restore(next_++);
}

void KeptRows::Restore(std::size_t group) {
    // A sea row is one colour in the kept picture, so it is not read again
    // along the span. Spans above the sea (stars, the airplane, seagulls) are
    // a pixel or two: a plain loop beats a call.
    for (std::int32_t i = first_[group], end = first_[group + 1]; i < end; ++i) {
        const PixelSpan& s = sorted_[std::size_t(i)];
        std::uint32_t* to = shown_->Row(s.y);
        const std::uint32_t* from = kept_->Row(s.y);
        if (s.y >= seaTop_) {
            FillRun(to, s.x0, s.x1, from[0]);
        } else {
            for (std::int32_t x = s.x0; x < s.x1; ++x) to[x] = from[x];
        }
        damage_->Mark(s);
    }
}
