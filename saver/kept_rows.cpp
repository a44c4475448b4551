#include "saver/kept_rows.h"

#include <algorithm>

using lumaris::platform::PixelSpan;

void KeptRows::Start(const lumaris::platform::SpanLog& drawn, const TBitmap& kept, TBitmap& shown,
                     const lumaris::scene::SceneRows& rows, lumaris::platform::TileDamage& damage) {
    kept_ = &kept;
    shown_ = &shown;
    damage_ = &damage;
    seaTop_ = rows.seaTop;
    top_[0] = 0;
    for (int g = 1; g < kGroups; ++g) top_[g] = rows.seaTop + (g - 1) * rows.seaBand;
    // Rows past the last band (none where the bands paint every row) join it.
    if (groupOfRow_.size() != std::size_t(shown.Height) || groupTop_ != top_[1] || groupBand_ != rows.seaBand) {
        groupOfRow_.resize(std::size_t(shown.Height));
        for (std::int32_t y = 0; y < shown.Height; ++y)
            groupOfRow_[std::size_t(y)] =
                std::uint8_t(y < rows.seaTop ? 0 : 1 + std::min<std::int32_t>((y - rows.seaTop) / rows.seaBand, kGroups - 2));
        groupTop_ = top_[1];
        groupBand_ = rows.seaBand;
    }
    const std::uint8_t* groupOf = groupOfRow_.data();
    std::int32_t count[kGroups] = {};
    for (const PixelSpan& s : drawn.Spans()) ++count[groupOf[s.y]];
    first_[0] = 0;
    for (int g = 0; g < kGroups; ++g) first_[g + 1] = first_[g] + count[g];
    if (sorted_.size() < drawn.Size()) sorted_.resize(drawn.Size());
    std::int32_t at[kGroups];
    std::copy(first_, first_ + kGroups, at);
    for (const PixelSpan& s : drawn.Spans()) sorted_[std::size_t(at[groupOf[s.y]]++)] = s;
    next_ = 0;
}

void KeptRows::Reached(std::int32_t end) {
    while (next_ < kGroups && top_[next_] < end) Restore(next_++);
}

void KeptRows::Restore(int group) {
    // A sea row is one colour in the kept picture, so it is not read again
    // along the span. Spans above the sea (stars, the airplane, seagulls) are
    // a pixel or two: a plain loop beats a call.
    for (std::int32_t i = first_[group]; i < first_[group + 1]; ++i) {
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
