#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/raster/bitmap.h"
#include "platform/raster/picture_damage.h"
#include "platform/raster/short_runs.h"
#include "scene/glints/glint_runs.h"

using lumaris::platform::ShortRuns;
using lumaris::platform::TileDamage;
using lumaris::scene::glints::GlintRunsOfBand;
using lumaris::scene::glints::GlintRunsOfChunk;
using lumaris::scene::glints::GlintRunsOfSlots;

TEST(FillShortRunWithoutBranchTest, WritesExactlyTheRunForEveryLengthUpToTwelve) {
    for (int start = 0; start < 4; ++start)
        for (std::ptrdiff_t n = 0; n <= 12; ++n) {
            std::vector<std::uint32_t> row(32, 7u);
            std::uint32_t spare[kSpareOfShortRuns];
            FillShortRunWithoutBranch(row.data() + 8 + start, n, 0xABCDEFu, spare);
            for (int x = 0; x < 32; ++x) {
                const bool inRun = x >= 8 + start && x < 8 + start + n;
                EXPECT_EQ(row[x], inRun ? 0xABCDEFu : 7u) << "n " << n << " start " << start << " x " << x;
            }
        }
}

namespace {

// The run of one glint as a whole frame draws it: [a, a + life) from x
// rightwards, or leftwards to x, clipped to the picture's width, on a row of
// the band.
struct PlainRun {
    bool inBand;
    std::int32_t y, a0, b0;
};
PlainRun PlainRunOf(const TGlint& g, std::int32_t top, std::int32_t rows, std::int32_t width) {
    const std::int32_t a = g.dir < 0 ? g.x + 1 - g.life : g.x;
    return {g.y >= top && g.y < top + rows, g.y, std::max(a, 0), std::min(a + g.life, width)};
}

// Every kind of slot a band meets: on its rows or off them (above, below,
// a negative row), rightwards and leftwards, clipped at either edge or
// wholly outside, of every life from 0 to 10.
std::vector<TGlint> SlotsOfEveryKind(std::int32_t top, std::int32_t rows, std::int32_t width) {
    const std::int16_t ys[] = {std::int16_t(top),     std::int16_t(top + rows / 2), std::int16_t(top + rows - 1),
                               std::int16_t(top - 1), std::int16_t(top + rows),     -3};
    // A slot's x is 16 bits: wider pictures have none near their right edge.
    const std::int32_t xs[] = {0, 3, 9, width / 2, width - 4, width - 1, width, -2, -20, 15, 16, 17, 32767};
    std::vector<TGlint> slots;
    for (const std::int16_t y : ys)
        for (const std::int32_t x : xs)
            for (const std::int8_t dir : {std::int8_t(-1), std::int8_t(1)})
                for (std::uint8_t life = 0; life <= 10; life += 1)
                    if (x == std::int16_t(x)) slots.push_back(TGlint{std::int16_t(x), y, dir, life});
    // A count that is no multiple of four: the last slots are taken alone.
    slots.resize(slots.size() - 3);
    return slots;
}

}  // namespace

// Widths below 2^15 take a narrower multiply than wider ones; both give the
// whole frame's runs, records and tiles.
TEST(GlintRunsOfChunkTest, GivesEachSlotItsRunItsRecordAndTheTilesOfItsEnds) {
    for (const std::int32_t width : {1920, 32767, 40000}) {
        const std::int32_t height = std::min(100000000 / width, 600), top = 40, rows = 23;
        TileDamage damage;
        damage.Resize(width, height);
        const TileDamage::ShortSpans marker = damage.MarkerOfShortSpans();
        const std::vector<TGlint> slots = SlotsOfEveryKind(top, rows, width);
        const auto count = std::int32_t(slots.size());
        const std::uint32_t emptyAt = std::uint32_t(top * width);
        std::vector<std::uint32_t> records(slots.size() + 1, 0xDEADu), offset(slots.size() + 3),
            length(slots.size() + 3), first(slots.size() + 3), last(slots.size() + 3);
        const bool someOff =
            GlintRunsOfChunk(slots.data(), count,
                             GlintRunsOfBand{top, std::uint32_t(rows), width, marker.Stride(), marker.Spare(), emptyAt},
                             records.data(), GlintRunsOfSlots{offset.data(), length.data(), first.data(), last.data()});
        EXPECT_TRUE(someOff);
        EXPECT_EQ(records[slots.size()], 0xDEADu) << "written past the last record";
        for (std::int32_t i = 0; i < count; ++i) {
            const PlainRun run = PlainRunOf(slots[i], top, rows, width);
            SCOPED_TRACE(testing::Message() << "width " << width << " slot " << i << " x " << slots[i].x << " y "
                                            << run.y << " dir " << int(slots[i].dir) << " life " << int(slots[i].life));
            if (!run.inBand || run.a0 >= run.b0) {
                EXPECT_EQ(records[i], ShortRuns::Pack(emptyAt, 0));
                EXPECT_EQ(length[i], 0u);
                EXPECT_EQ(first[i], marker.Spare());
                EXPECT_EQ(last[i], marker.Spare());
                continue;
            }
            const std::uint32_t at = std::uint32_t(run.y * width + run.a0), n = std::uint32_t(run.b0 - run.a0);
            EXPECT_EQ(records[i], ShortRuns::Pack(at, n));
            EXPECT_EQ(offset[i], at);
            EXPECT_EQ(length[i], n);
            // The places mark the tiles TileDamage::Mark marks for the span.
            TileDamage plain, fast;
            plain.Resize(width, height);
            fast.Resize(width, height);
            plain.Mark(lumaris::platform::PixelSpan{run.y, run.a0, run.b0});
            const TileDamage::ShortSpans fastMarker = fast.MarkerOfShortSpans();
            fastMarker.MarkAt(first[i]);
            fastMarker.MarkAt(last[i]);
            EXPECT_EQ(fast.Rectangles(), plain.Rectangles());
        }
    }
}

TEST(GlintRunsOfChunkTest, SaysWhenEverySlotLiesOnTheBandsRows) {
    const std::int32_t width = 640, top = 100, rows = 20;
    TileDamage damage;
    damage.Resize(width, 480);
    const TileDamage::ShortSpans marker = damage.MarkerOfShortSpans();
    // Counts below, at and past a multiple of four: the last slots padded
    // for the four-at-a-time loop must not count as off the band.
    for (const std::int32_t count : {1, 4, 5, 7, 8, 9}) {
        std::vector<TGlint> slots(std::size_t(count), TGlint{300, std::int16_t(top + rows - 1), 1, 5});
        std::vector<std::uint32_t> records(16), offset(16), length(16), first(16), last(16);
        const GlintRunsOfBand band{top, std::uint32_t(rows), width, marker.Stride(), marker.Spare(), 0};
        const GlintRunsOfSlots runs{offset.data(), length.data(), first.data(), last.data()};
        EXPECT_FALSE(GlintRunsOfChunk(slots.data(), count, band, records.data(), runs)) << count;
        slots.back().y = std::int16_t(top + rows);
        EXPECT_TRUE(GlintRunsOfChunk(slots.data(), count, band, records.data(), runs)) << count;
    }
}
