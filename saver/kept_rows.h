// Puts the kept picture back under what the last frame drew over it, a group
// of rows at a time, just before the moving parts draw there again: the rows
// above the sea first, then each sea band as its glints come, so that a
// band's pixels are still in the cache when its glints are drawn over them.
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
    static constexpr int kGroups = 16;  // the rows above the sea, then the 15 sea bands
    void Restore(int group);

    std::vector<lumaris::platform::PixelSpan> sorted_;  // by group
    std::vector<std::uint8_t> groupOfRow_;               // each row's group, for these bands:
    std::int32_t groupTop_ = -1, groupBand_ = -1;
    std::int32_t first_[kGroups + 1] = {};  // each group's first span in sorted_
    std::int32_t top_[kGroups] = {};        // each group's first row
    int next_ = kGroups;                    // the first group not put back yet
    std::int32_t seaTop_ = 0;
    const TBitmap* kept_ = nullptr;
    TBitmap* shown_ = nullptr;
    lumaris::platform::TileDamage* damage_ = nullptr;
};
