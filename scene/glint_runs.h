// Where a chunk of glint slots draws, worked out four slots at a time in
// GCC's vector types (SSE2 on x86, plain code where a target has none), with
// no branch: each slot's run as its record, and the places of the two tiles
// it marks. Drawing the chunk then only marks, fills and keeps records.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "scene/lumaris_scene.h"
#include "scene/stage_pass.h"

namespace lumaris::scene {

// Runs of a chunk of slots on the rows of one band.
struct GlintRunsOfBand {
    std::int32_t top;         // the band's first row
    std::uint32_t rows;       // its rows above where later parts cover it
    std::int32_t width;       // the picture's
    std::uint32_t markStride; // a row of tiles in the marks (TileDamage::ShortSpans::Stride)
    std::uint32_t spareMark;  // a place marked for nothing (TileDamage::ShortSpans::Spare)
    std::uint32_t empty;      // the record of a slot that draws nothing on the band's rows
};

// Slots [0, count) of `glints`: record[i] the run slot i draws on its
// band's rows (GlintRecords; empty, length 0, when it draws none there) and
// first[i], last[i] the places of the tiles at its ends (the spare mark's
// for an empty one). Arrays hold count rounded up to four; a picture has
// fewer than 2^28 pixels. Says whether some slot lies off the band's rows.
[[gnu::always_inline]] inline bool GlintRunsOfChunk(const TGlint* glints, std::int32_t count,
                                                    const GlintRunsOfBand& band, std::uint32_t* record,
                                                    std::uint32_t* first, std::uint32_t* last) {
    typedef std::int32_t I4 __attribute__((vector_size(16)));
    typedef std::uint32_t U4 __attribute__((vector_size(16)));
    typedef std::uint64_t Q2 __attribute__((vector_size(16)));
    const I4 top = {band.top, band.top, band.top, band.top};
    const U4 rows = {band.rows, band.rows, band.rows, band.rows};
    const I4 width = {band.width, band.width, band.width, band.width};
    const U4 stride = {band.markStride, band.markStride, band.markStride, band.markStride};
    const U4 empty = {band.empty, band.empty, band.empty, band.empty};
    const U4 spare = {band.spareMark, band.spareMark, band.spareMark, band.spareMark};
    I4 offBand = {};
    // Four slots from g, whose 24 bytes are followed by 2 more that may be
    // read: each slot's eight bytes from its start give x | y << 16 and
    // dir | life << 8 (TGlint's layout) in their two halves.
    const auto four = [&](const unsigned char* g, std::int32_t i) __attribute__((always_inline)) {
        static_assert(sizeof(TGlint) == 6);
        std::uint64_t q0, q1, q2, q3;
        std::memcpy(&q0, g, 8);
        std::memcpy(&q1, g + 6, 8);
        std::memcpy(&q2, g + 12, 8);
        std::memcpy(&q3, g + 18, 8);
        const Q2 lo = {q0, q1}, hi = {q2, q3};
        const I4 words = __builtin_shuffle((I4)lo, (I4)hi, (I4){0, 2, 4, 6});
        const I4 halves = __builtin_shuffle((I4)lo, (I4)hi, (I4){1, 3, 5, 7});
        const I4 x = (words << 16) >> 16, y = words >> 16;
        const I4 life = (halves >> 8) & 0xFF;
        // The run [a, a + life): from x rightwards, or leftwards to x (dir
        // negative selects 1 - life); then clipped to [0, width).
        const I4 a = x + (((halves << 24) >> 31) & (1 - life));
        const I4 a0 = a & ~(a >> 31);
        const I4 b = a + life;
        const I4 b0 = b > width ? width : b;
        const I4 inBand = (U4)(y - top) < rows;
        const U4 offset = (U4)y * (U4)width + (U4)a0;
        const U4 run = offset << GlintRecords::kLengthBits | (U4)(b0 - a0);
        const I4 drawn = inBand & (a0 < b0);
        const U4 kept = drawn ? run : empty;
        const U4 row = (U4)(y >> lumaris::platform::TileDamage::kTileRowsShift) * stride;
        const U4 from = drawn ? row + (U4)(a0 >> lumaris::platform::TileDamage::kTileShift) : spare;
        const U4 to = drawn ? row + (U4)((b0 - 1) >> lumaris::platform::TileDamage::kTileShift) : spare;
        offBand |= ~inBand;
        std::memcpy(record + i, &kept, sizeof kept);
        std::memcpy(first + i, &from, sizeof from);
        std::memcpy(last + i, &to, sizeof to);
    };
    const auto* const bytes = reinterpret_cast<const unsigned char*>(glints);
    std::int32_t i = 0;
    for (; i + 4 < count; i += 4) four(bytes + sizeof(TGlint) * std::size_t(i), i);
    if (i < count) {
        // The last slots, those past the end on the band's first row with
        // life 0, which draw nothing.
        TGlint tail[5];
        for (TGlint& g : tail) g = TGlint{0, std::int16_t(band.top), 0, 0};
        std::memcpy(tail, glints + i, sizeof(TGlint) * std::size_t(count - i));
        four(reinterpret_cast<const unsigned char*>(tail), i);
    }
    return (offBand[0] | offBand[1] | offBand[2] | offBand[3]) != 0;
}

// The offsets of records [0, count) (GlintRecords), each at most `last`:
// offsets[i] for record i, four at a time.
inline void OffsetsAtMost(const std::uint32_t* records, std::int32_t count, std::uint32_t last,
                          std::uint32_t* offsets) {
    typedef std::int32_t I4 __attribute__((vector_size(16)));
    // Offsets are below 2^28: as signed values they compare the same.
    const I4 most = I4{} + std::int32_t(last);
    std::int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        I4 four;
        std::memcpy(&four, records + i, sizeof four);
        const I4 at = (I4)((std::uint32_t __attribute__((vector_size(16))))four >> GlintRecords::kLengthBits);
        const I4 kept = at > most ? most : at;
        std::memcpy(offsets + i, &kept, sizeof kept);
    }
    for (; i < count; ++i) offsets[i] = std::min(GlintRecords::Offset(records[i]), last);
}

}  // namespace lumaris::scene
