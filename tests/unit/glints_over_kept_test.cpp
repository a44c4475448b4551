#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/raster/bitmap.h"
#include "platform/raster/canvas.h"
#include "platform/raster/picture_damage.h"
#include "platform/raster/short_runs.h"
#include "scene/glints/glints_over_kept.h"

using lumaris::platform::ShortRuns;
using lumaris::platform::SpanLog;
using lumaris::platform::TileDamage;
using lumaris::scene::OverKept;
using lumaris::scene::glints::ClassOf;
using lumaris::scene::glints::Divisor;
using lumaris::scene::glints::GlintBand;
using lumaris::scene::glints::GlintsOverPicture;

// A glint left on a row of an earlier band (kept from an hour of another
// density) is written straight over the kept picture only where that row
// holds its colour alone. Where a later stage's kept parts share the row,
// it goes on the moving canvas and its log, so that those parts cover it
// again as the whole frame draws them over it.
TEST(GlintsOverPictureTest, AGlintOffItsBandIsLoggedWhereItsRowHoldsOtherColoursToo) {
    constexpr std::int32_t kWidth = 64, kHeight = 40, kSeaTop = 10, kMixedRow = 15, kPlainRow = 12;
    constexpr std::uint32_t kSea = 0x102030u;
    struct Case {
        std::int16_t y;
        bool logged;
    };
    for (const Case& c : {Case{kMixedRow, true}, Case{kPlainRow, false}}) {
        TBitmap shown(kWidth, kHeight);
        std::fill(shown.Pixels(), shown.Pixels() + shown.PixelCount(), kSea);
        const std::vector<std::uint32_t> rowColours(kHeight, kSea);
        std::vector<std::uint32_t> mixedBefore(kHeight + 1);
        for (std::int32_t row = 0; row <= kHeight; ++row) mixedBefore[row] = row > kMixedRow ? 1 : 0;
        TileDamage tiles;
        tiles.Resize(kWidth, kHeight);
        ShortRuns drawn;
        OverKept over;
        over.rowColours = rowColours.data();
        over.mixedRowsBefore = mixedBefore.data();
        over.tiles = &tiles;
        over.drawn = &drawn;

        SpanLog log;
        TCanvas waves(&shown);
        waves.SetSpanLog(&log);
        // Life 10 only shortens: the glint stays at (20, y), 9 pixels rightwards.
        TGlint glint{20, c.y, 1, 10};
        const GlintBand band{1, 20, Divisor(10), kWidth / 2, Divisor(1), 12};
        GlintsOverPicture(over, shown, kSeaTop, 1, 1).DrawBand(&glint, 0, 1, ClassOf(12), band, 30, waves);

        SCOPED_TRACE(c.logged ? "a row shared with kept parts" : "a row of its colour alone");
        for (std::int32_t x = 0; x < kWidth; ++x) EXPECT_EQ(shown.At(x, c.y) != kSea, x >= 20 && x < 29) << "x " << x;
        if (c.logged) {
            ASSERT_EQ(log.Spans().size(), 1u);
            EXPECT_EQ(log.Spans()[0].y, c.y);
            EXPECT_EQ(log.Spans()[0].x0, 20);
            EXPECT_EQ(log.Spans()[0].x1, 29);
            EXPECT_EQ(ShortRuns::Length(drawn.runs[0]), 0u);
        } else {
            EXPECT_TRUE(log.Spans().empty());
            EXPECT_EQ(drawn.runs[0], ShortRuns::Pack(std::uint32_t(c.y * kWidth + 20), 9));
        }
    }
}
