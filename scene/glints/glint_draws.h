// What a glint slot draws: its class by the hour, the band it lies in, its
// random draws (the same whichever way it is drawn) and its line on a canvas.
#pragma once

#include <cstdint>

#include "platform/raster/canvas.h"
#include "scene/lumaris_scene.h"
#include "scene/random_sources.h"

namespace lumaris::scene::glints {

struct GlintClass {
    std::int32_t spread;
    bool slant;
    TColor first, second;
};

inline GlintClass ClassOf(std::uint8_t hour) {
    if (hour >= 7 && hour <= 16) return {250, true, 16768240, 14145480};
    if (hour == 6 || hour == 18) return {250, true, 16768240, 13162455};
    return {140, false, 13172735, 13161170};
}

using lumaris::scene::integer_source::Divisor;

// What every glint step of one band shares, worked out once per band.
struct GlintBand {
    std::int32_t index, top;
    Divisor height;
    std::int32_t mean;   // centre column of fresh glints
    Divisor slantRange;  // bound of the slant's random draw
    std::uint8_t hour;
};

// The integer source as RandomInt draws it.
struct SharedIntegerSource {
    std::int32_t RandomInt(std::int32_t n) const { return lumaris::scene::RandomInt(n); }
    std::int32_t RandomInt(const Divisor& n) const { return lumaris::scene::RandomInt(n.Value()); }
};

// A fresh glint's column from the real source, as the glint step takes it.
struct GaussianColumns {
    std::int32_t Of(TGlint&, const GlintClass& c, const GlintBand& band) const {
        return TruncatedGauss(band.mean, c.spread);
    }
};

// One slot's random draws: shorten it or spawn it anew, then its colour
// (true for the class's first). The fresh column comes from `columns`.
template <typename IntegerSource, typename Columns>
[[gnu::always_inline]] inline bool GlintDraws(TGlint& g, const GlintClass& c, const GlintBand& band,
                                              IntegerSource& random, Columns& columns) {
    if (random.RandomInt(3) < g.life) {
        --g.life;
    } else {
        // Coordinates wrap to 16 bits, as the table stores them.
        g.x = std::int16_t(columns.Of(g, c, band));
        if (c.slant && band.hour != 12) {
            const std::int32_t shift = random.RandomInt(band.slantRange) * band.index;
            g.x = std::int16_t(band.hour < 12 ? g.x + shift : g.x - shift);
        }
        g.y = std::int16_t(band.top + random.RandomInt(band.height));
        g.dir = random.RandomInt(2) == 0 ? -1 : 1;
        g.life = std::uint8_t(5 + random.RandomInt(6));
    }
    return random.RandomInt(2) == 0;
}

// One slot: its draws, then its line from (x, y), end point excluded.
inline void GlintStep(TGlint& g, const GlintClass& c, const GlintBand& band, TCanvas& canvas) {
    SharedIntegerSource random;
    GaussianColumns columns;
    canvas.Pen.Color = GlintDraws(g, c, band, random, columns) ? c.first : c.second;
    canvas.MoveTo(g.x, g.y);
    canvas.LineTo(g.x + g.dir * g.life, g.y);
}

}  // namespace lumaris::scene::glints
