// Where a chunk of glint slots draws, worked out several slots at a time
// with no branch (eight in SSE2's 16-bit lanes where the picture's values
// fit them, else four in GCC's vector types, plain code on a target without
// vectors): each slot's run, its record, and the places of the two tiles it
// marks. Drawing the chunk then only marks and fills. Also the put-back's
// offsets, four records at a time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/raster/picture_damage.h"
#include "platform/raster/short_runs.h"
#include "scene/lumaris_scene.h"

namespace lumaris::scene::glints {

// Runs of a chunk of slots on the rows of one band.
struct GlintRunsOfBand {
    std::int32_t top;          // the band's first row
    std::uint32_t rows;        // its rows above where later parts cover it
    std::int32_t width;        // the picture's
    std::uint32_t markStride;  // a row of tiles in the marks (TileDamage::ShortSpans::Stride)
    std::uint32_t spareMark;   // a place marked for nothing (TileDamage::ShortSpans::Spare)
    std::uint32_t emptyAt;     // where a slot that draws nothing on the band's rows lies (its length 0)
};

// Where slots draw on their band's rows, in arrays of a slot each.
struct GlintRunsOfSlots {
    std::uint32_t* offset;  // of the run's first pixel in the picture
    std::uint32_t* length;  // of the run, 0 when it draws nothing there
    std::uint32_t* first;   // the places of the tiles at its ends (the spare mark's for an empty one)
    std::uint32_t* last;
};

#if defined(__SSE2__)
// GlintRunsOfChunk's runs eight slots at a time in 16-bit lanes, from the
// first while eight more follow (each eight read 2 bytes past their end),
// for a band whose every value fits 15 bits: x, y, the run's ends clipped
// the same with saturating sums (a run beyond either edge stays beyond
// it), and y times the width plus the run's start, or its row of tiles
// times the stride plus the tile's column, in one multiply-add of pairs.
// Returns the slots done; `someOff` is set if one lies off the band.
inline std::int32_t EightAtATime(const unsigned char* bytes, std::int32_t count, const GlintRunsOfBand& band,
                                 std::uint32_t* record, const GlintRunsOfSlots& runs, bool& someOff) {
    const std::int64_t end = std::int64_t(band.top) + band.rows;
    const std::uint32_t spareRow = band.markStride ? band.spareMark / band.markStride : 0;
    if (band.rows == 0 || band.top < 0 || end > 32767 || band.markStride == 0 ||
        spareRow * band.markStride != band.spareMark || spareRow > 32767)
        return 0;
    const __m128i top = _mm_set1_epi16(std::int16_t(band.top)), bottom = _mm_set1_epi16(std::int16_t(end));
    const __m128i width = _mm_set1_epi16(std::int16_t(band.width)), one = _mm_set1_epi16(1);
    const __m128i spare = _mm_set1_epi16(std::int16_t(spareRow)), zero = _mm_setzero_si128();
    // Pairs (y, x) times (width, 1), (row of tiles, column) times (stride, 1).
    const __m128i widthAndOne = _mm_set1_epi32(std::int32_t(std::uint32_t(band.width) | 1u << 16));
    const __m128i strideAndOne = _mm_set1_epi32(std::int32_t(band.markStride | 1u << 16));
    __m128i off = zero;
    const auto low16 = [](__m128i v) { return _mm_srai_epi32(_mm_slli_epi32(v, 16), 16); };
    std::int32_t i = 0;
    for (; i + 8 < count; i += 8) {
        const unsigned char* const g = bytes + sizeof(TGlint) * std::size_t(i);
        // Two slots' eight bytes each: x | y << 16, dir | life << 8, ...
        const auto two = [g](int k) {
            return _mm_castsi128_ps(
                _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(g + 6 * k)),
                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(g + 6 * k + 6))));
        };
        const __m128 s01 = two(0), s23 = two(2), s45 = two(4), s67 = two(6);
        const __m128i words0 = _mm_castps_si128(_mm_shuffle_ps(s01, s23, _MM_SHUFFLE(2, 0, 2, 0)));
        const __m128i words4 = _mm_castps_si128(_mm_shuffle_ps(s45, s67, _MM_SHUFFLE(2, 0, 2, 0)));
        const __m128i halves0 = _mm_castps_si128(_mm_shuffle_ps(s01, s23, _MM_SHUFFLE(3, 1, 3, 1)));
        const __m128i halves4 = _mm_castps_si128(_mm_shuffle_ps(s45, s67, _MM_SHUFFLE(3, 1, 3, 1)));
        const __m128i x = _mm_packs_epi32(low16(words0), low16(words4));
        const __m128i y = _mm_packs_epi32(_mm_srai_epi32(words0, 16), _mm_srai_epi32(words4, 16));
        const __m128i dirAndLife = _mm_packs_epi32(low16(halves0), low16(halves4));
        const __m128i leftwards = _mm_srai_epi16(_mm_slli_epi16(dirAndLife, 8), 15);
        const __m128i life = _mm_srli_epi16(dirAndLife, 8);
        const __m128i a = _mm_adds_epi16(x, _mm_and_si128(leftwards, _mm_sub_epi16(one, life)));
        const __m128i a0 = _mm_max_epi16(a, zero);
        const __m128i b0 = _mm_min_epi16(_mm_adds_epi16(a, life), width);
        const __m128i inBand = _mm_andnot_si128(_mm_cmplt_epi16(y, top), _mm_cmplt_epi16(y, bottom));
        const __m128i drawn = _mm_and_si128(inBand, _mm_cmpgt_epi16(b0, a0));
        off = _mm_or_si128(off, _mm_cmpeq_epi16(inBand, zero));
        // Those that draw nothing lie at the band's first pixel and mark
        // the spare place (the first of the row past the tiles).
        const __m128i length = _mm_and_si128(_mm_sub_epi16(b0, a0), drawn);
        const __m128i row = _mm_or_si128(_mm_and_si128(drawn, y), _mm_andnot_si128(drawn, top));
        const __m128i start = _mm_and_si128(a0, drawn);
        const __m128i tileRow =
            _mm_or_si128(_mm_and_si128(drawn, _mm_srai_epi16(y, lumaris::platform::TileDamage::kTileRowsShift)),
                         _mm_andnot_si128(drawn, spare));
        const __m128i firstColumn = _mm_srai_epi16(start, lumaris::platform::TileDamage::kTileShift);
        const __m128i lastColumn =
            _mm_and_si128(_mm_srai_epi16(_mm_sub_epi16(b0, one), lumaris::platform::TileDamage::kTileShift), drawn);
        const auto store = [i](std::uint32_t* to, __m128i low, __m128i high) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), low);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 4), high);
        };
        const __m128i offset0 = _mm_madd_epi16(_mm_unpacklo_epi16(row, start), widthAndOne);
        const __m128i offset4 = _mm_madd_epi16(_mm_unpackhi_epi16(row, start), widthAndOne);
        const __m128i length0 = _mm_unpacklo_epi16(length, zero), length4 = _mm_unpackhi_epi16(length, zero);
        store(record, _mm_or_si128(_mm_slli_epi32(offset0, lumaris::platform::ShortRuns::kLengthBits), length0),
              _mm_or_si128(_mm_slli_epi32(offset4, lumaris::platform::ShortRuns::kLengthBits), length4));
        store(runs.offset, offset0, offset4);
        store(runs.length, length0, length4);
        store(runs.first, _mm_madd_epi16(_mm_unpacklo_epi16(tileRow, firstColumn), strideAndOne),
              _mm_madd_epi16(_mm_unpackhi_epi16(tileRow, firstColumn), strideAndOne));
        store(runs.last, _mm_madd_epi16(_mm_unpacklo_epi16(tileRow, lastColumn), strideAndOne),
              _mm_madd_epi16(_mm_unpackhi_epi16(tileRow, lastColumn), strideAndOne));
    }
    someOff = _mm_movemask_epi8(off) != 0;
    return i;
}
#endif

// Slots [0, count) of `glints`: record[i] the record of the run slot i
// draws on its band's rows (lumaris::platform::ShortRuns: empty, length 0, when it draws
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
    // narrow: y (or its row of tiles) times the width (or the marks'
    // stride) in one multiply-add, both lying below 2^15: the high halves
    // multiply to nothing, the width's being 0, and y's low half is y as a
    // signed 16 bits. (Left as it stands: clang-format 14 and 19 place a
    // lambda's attribute each their own way.)
    // clang-format off
    const auto four = [&](const unsigned char* g, std::int32_t i, std::uint32_t* records, [[maybe_unused]] auto narrow)
                          __attribute__((always_inline)) {
        static_assert(sizeof(TGlint) == 6);
        std::uint64_t q0, q1, q2, q3;
        std::memcpy(&q0, g, 8);
        std::memcpy(&q1, g + 6, 8);
        std::memcpy(&q2, g + 12, 8);
        std::memcpy(&q3, g + 18, 8);
        const Q2 lo = {q0, q1}, hi = {q2, q3};
        const I4 words = __builtin_shufflevector((I4)lo, (I4)hi, 0, 2, 4, 6);
        const I4 halves = __builtin_shufflevector((I4)lo, (I4)hi, 1, 3, 5, 7);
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
        const I4 tiles = y >> lumaris::platform::TileDamage::kTileRowsShift;
        U4 across, row;
#if defined(__SSE2__)
        if constexpr (decltype(narrow)::value) {
            across = (U4)_mm_madd_epi16((__m128i)y, (__m128i)width);
            row = (U4)_mm_madd_epi16((__m128i)tiles, (__m128i)stride);
        } else
#endif
        {
            across = (U4)y * (U4)width;
            row = (U4)tiles * stride;
        }
        const U4 offset = drawn ? across + (U4)a0 : emptyAt;
        const U4 length = (U4)((b0 - a0) & drawn);
        const U4 record = offset << lumaris::platform::ShortRuns::kLengthBits | length;
        const U4 from = drawn ? row + (U4)(a0 >> lumaris::platform::TileDamage::kTileShift) : spare;
        const U4 to = drawn ? row + (U4)((b0 - 1) >> lumaris::platform::TileDamage::kTileShift) : spare;
        offBand |= ~inBand;
        std::memcpy(records, &record, sizeof record);
        std::memcpy(runs.offset + i, &offset, sizeof offset);
        std::memcpy(runs.length + i, &length, sizeof length);
        std::memcpy(runs.first + i, &from, sizeof from);
        std::memcpy(runs.last + i, &to, sizeof to);
    };
    // clang-format on
    const std::true_type narrow;
    const std::false_type wide;
#if defined(__SSE2__)
    const bool small = band.width < 32768 && band.markStride < 32768;
#else
    const bool small = false;
#endif
    const auto* const bytes = reinterpret_cast<const unsigned char*>(glints);
    std::int32_t i = 0;
    bool someOff = false;
#if defined(__SSE2__)
    if (small) i = EightAtATime(bytes, count, band, record, runs, someOff);
#endif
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
    return someOff || (offBand[0] | offBand[1] | offBand[2] | offBand[3]) != 0;
}

// The offsets of records [0, count) (lumaris::platform::ShortRuns), each at most `last`:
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
        const I4 at =
            (I4)((std::uint32_t __attribute__((vector_size(16))))four >> lumaris::platform::ShortRuns::kLengthBits);
        const I4 kept = at > most ? most : at;
        std::memcpy(offsets + i, &kept, sizeof kept);
    }
    for (; i < count; ++i) offsets[i] = std::min(lumaris::platform::ShortRuns::Offset(records[i]), last);
}

}  // namespace lumaris::scene::glints
