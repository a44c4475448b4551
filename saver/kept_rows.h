// Puts the kept picture back under what the last frame drew over it, a group
// of rows at a time, just before the moving parts draw there again: the rows
// above the sea first, then the sea row by row as each band's glints come, so
// that the band's pixels are still in the cache when its glints are drawn
// over them, and each row's memory is visited in one go.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/bitmap.h"
#include "platform/picture_damage.h"
#include "scene/lumaris_scene.h"
#include "scene/scene_rows.h"

class KeptRows final : public TKeptRows {
public:
    KeptRows() { sorted_.reserve(1 << 16); }
    // The spans `shown` holds over `kept`, each of whose sea rows is one
    // colour; each span put back is marked in `damage`.
    void Start(const lumaris::platform::SpanLog& drawn, const TBitmap& kept, TBitmap& shown,
               const lumaris::scene::SceneRows& rows, lumaris::platform::TileDamage& damage);
    void Reached(std::int32_t end) override;

private:
    // Group 0 is the rows above the sea, group g > 0 the sea's row seaTop + g - 1.
    std::int32_t TopOf(std::size_t group) const { return group == 0 ? 0 : seaTop_ + std::int32_t(group) - 1; }
    void Restore(std::size_t group);

    std::vector<lumaris::platform::PixelSpan> sorted_;  // by group
    std::vector<std::int32_t> first_;                    // each group's first span in sorted_, and the end
    std::vector<std::int32_t> at_;                       // where the next span of each group goes
    std::size_t next_ = 0;                               // the first group not put back yet
    std::int32_t seaTop_ = 0;
    const TBitmap* kept_ = nullptr;
    TBitmap* shown_ = nullptr;
    lumaris::platform::TileDamage* damage_ = nullptr;
};
