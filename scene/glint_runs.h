// Where a chunk of glint slots draws, worked out four slots at a time in
// GCC's vector types (SSE2 on x86, plain code where a target has none), with
// no branch: each slot's run as its record, and the places of the two tiles
// it marks. Drawing the chunk then only marks, fills and keeps records.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    std::uint32_t emptyAt;    // where a slot that draws nothing on the band's rows lies (its length 0)
};

// Where slots draw on their band's rows, in arrays of a slot each.
struct GlintRunsOfSlots {
    std::uint32_t* offset;  // of the run's first pixel in the picture
    std::uint32_t* length;  // of the run, 0 when it draws nothing there
    std::uint32_t* first;   // the places of the tiles at its ends (the spare mark's for an empty one)
    std::uint32_t* last;
};

// Slots [0, count) of `glints`: record[i] the record of the run slot i
// draws on its band's rows (GlintRecords: empty, length 0, when it draws
// none there), and the same run in `runs`, whose arrays hold count rounded
// up to four. A picture has fewer than 2^28 pixels. Says whether some slot
// lies off the band's rows.
[[gnu::always_inline]] inline bool GlintRunsOfChunk(const TGlint* glints, std::int32_t count,
                                                    const GlintRunsOfBand& band, std::uint32_t* record,
                                                    const GlintRunsOfSlots& runs) {
    typedef std::int32_t I4 __attribute__((vector_size(16)));
    typedef std::uint32_t U4 __attribute__((vector_size(16)));
    typedef std::uint64_t Q2 __attribute__((vector_size(16)));
    const I4 top = {band.top, band.top, band.top, band.top};
    const U4 rows = {band.rows, band.rows, band.rows, band.rows};
    const I4 width = {band.width, band.width, band.width, band.width};
    const U4 stride = {band.markStride, band.markStride, band.markStride, band.markStride};
    const U4 emptyAt = U4{} + band.emptyAt;
    const U4 spare = {band.spareMark, band.spareMark, band.spareMark, band.spareMark};
    I4 offBand = {};
    // Four slots from g, whose 24 bytes are followed by 2 more that may be
    // read: each slot's eight bytes from its start give x | y << 16 and
    // dir | life << 8 (TGlint's layout) in their two halves.
    const auto four = [&](const unsigned char* g, std::int32_t i, std::uint32_t* records, auto times)
                          __attribute__((always_inline)) {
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
        const I4 drawn = inBand & (a0 < b0);
        const U4 offset = drawn ? times(y, width) + (U4)a0 : emptyAt;
        const U4 length = (U4)((b0 - a0) & drawn);
        const U4 record = offset << GlintRecords::kLengthBits | length;
        const U4 row = times(y >> lumaris::platform::TileDamage::kTileRowsShift, (I4)stride);
        const U4 from = drawn ? row + (U4)(a0 >> lumaris::platform::TileDamage::kTileShift) : spare;
        const U4 to = drawn ? row + (U4)((b0 - 1) >> lumaris::platform::TileDamage::kTileShift) : spare;
        offBand |= ~inBand;
        std::memcpy(records, &record, sizeof record);
        std::memcpy(runs.offset + i, &offset, sizeof offset);
        std::memcpy(runs.length + i, &length, sizeof length);
        std::memcpy(runs.first + i, &from, sizeof from);
        std::memcpy(runs.last + i, &to, sizeof to);
    };
    // y (or its row of tiles) times the width (or the marks' stride).
    const auto wide = [](I4 a, I4 b) __attribute__((always_inline)) { return (U4)a * (U4)b; };
#if defined(__SSE2__)
    // One instruction where both lie below 2^15: the high halves multiply
    // to nothing, b's being 0, and y's low half is y as a signed 16 bits.
    const auto narrow = [](I4 a, I4 b) __attribute__((always_inline)) {
        return (U4)_mm_madd_epi16((__m128i)a, (__m128i)b);
    };
    const bool small = band.width < 32768 && band.markStride < 32768;
#else
    const auto narrow = wide;
    const bool small = false;
#endif
    const auto* const bytes = reinterpret_cast<const unsigned char*>(glints);
    std::int32_t i = 0;
    if (small)
        for (; i + 4 < count; i += 4) four(bytes + sizeof(TGlint) * std::size_t(i), i, record + i, narrow);
    else
        for (; i + 4 < count; i += 4) four(bytes + sizeof(TGlint) * std::size_t(i), i, record + i, wide);
    if (i < count) {
        // The last slots, those past the end on the band's first row with
        // life 0, which draw nothing.
        TGlint tail[5];
        for (TGlint& g : tail) g = TGlint{0, std::int16_t(band.top), 0, 0};
        std::memcpy(tail, glints + i, sizeof(TGlint) * std::size_t(count - i));
        std::uint32_t records[4];
        four(reinterpret_cast<const unsigned char*>(tail), i, records, wide);
        std::memcpy(record + i, records, sizeof(std::uint32_t) * std::size_t(count - i));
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
