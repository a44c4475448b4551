// The glints drawn straight over the kept picture, unlogged: each slot's run
// kept as a record (platform/raster/short_runs.h), put back by the rows' colours
// before the next frame's glints of its band are drawn, the runs of a chunk
// of slots worked out several at a time (glint_runs.h).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/raster/bitmap.h"
#include "platform/raster/canvas.h"
#include "platform/raster/picture_damage.h"
#include "platform/raster/short_runs.h"
#include "scene/glints/glint_draws.h"
#include "scene/glints/glint_runs.h"
#include "scene/lumaris_scene.h"
#include "scene/random_sources.h"
#include "scene/stage_pass.h"

namespace lumaris::scene::glints {

// Glints are at most 10 pixels long (their life): one tile or two, one short run.
static_assert(10 <= lumaris::platform::TileDamage::kTile);

// The glints drawn straight over the kept picture in the shown one. What the
// memory's frame left there is put back before any of this frame's glints
// is drawn over it: band by band when each slot's run lay on its own band's
// rows with the bands as they are now (no band draws below its own rows, so
// none puts back over what an earlier one drew), else all at once first.
class GlintsOverPicture {
public:
    GlintsOverPicture(const OverKept& over, TBitmap& shown, std::int32_t seaTop, std::int32_t slots,
                      std::int64_t perBand)
        : over_(over), marker_(over.tiles->MarkerOfShortSpans()), pixels_(shown.Pixels()), rowColours_(over.rowColours),
          width_(shown.Width), height_(shown.Height), seaTop_(seaTop) {
        const lumaris::platform::ShortRuns* old = over.putBack;
        byBand_ = old && old->runs && old->grouped && old->layout == perBand && seaTop >= 0;
        if (old && !byBand_) PutBackAll(*old);
        lumaris::platform::ShortRuns& drawn = *over.drawn;
        drawn.Reserve(TLumarisScene::kGlintSlots);
        drawn.count = slots;
        drawn.layout = perBand;  // with the picture, where each slot's band lies
        drawn.grouped = true;    // every run on the rows of its slot's band
    }

    // The glint steps of slots [first, end) of `band`, each drawn as one run
    // on a sea row above `rowsEnd`, its tiles marked and its record kept;
    // those above the sea go on `waves` (and its log). A chunk of slots
    // takes its draws in one loop, then is drawn in another: each loop keeps
    // what it needs in registers, and the chunk's slots stay in the cache.
    void DrawBand(TGlint* table, std::int32_t first, std::int32_t end, const GlintClass& c, const GlintBand& band,
                  std::int32_t rowsEnd, TCanvas& waves) const {
        rowsEnd = std::min(rowsEnd, height_);
        const std::int32_t bandRows = std::max(rowsEnd - band.top, 0);
        if (byBand_ && bandRows > 0) {
            const std::uint32_t rowsStart = std::uint32_t(band.top) * std::uint32_t(width_);
            PutBackBand(first, end, rowColours_[band.top], rowsStart + std::uint32_t(bandRows * width_) - kPutBackRun);
        }
        std::uint32_t colours[kChunk];
        for (std::int32_t from = first; from < end; from += kChunk) {
            const std::int32_t to = std::min(end, from + kChunk);
            DrawsOfChunk(table, from, to, colours, c, band);
            DrawChunk(table, from, to, colours, band.top, rowsEnd, waves);
        }
    }

    // Whether rows [top, end) hold the kept picture's row colours alone, so
    // that glints on them are put back by those colours.
    bool OneColourRows(std::int32_t top, std::int32_t end) const {
        const std::uint32_t* mixed = over_.mixedRowsBefore;
        const std::int32_t a = std::clamp(top, 0, height_), b = std::clamp(end, a, height_);
        return !mixed || mixed[a] == mixed[b];
    }
    // Slots [from, to) drawn on the moving canvas instead: nothing of theirs to put back.
    void LeaveEmpty(std::int32_t from, std::int32_t to) const {
        std::fill(over_.drawn->runs + from, over_.drawn->runs + to, 0u);
    }

private:
    // Slots whose draws are taken in one go.
    static constexpr std::int32_t kChunk = 512;
    // How far ahead the put-back asks for the memory of the runs it will fill.
    static constexpr std::int32_t kAhead = 16;
    // Pixels a band's put-back writes for each run: glints are at most 10
    // long, and the rest are pixels of the band's rows too.
    static constexpr std::uint32_t kPutBackRun = 12;

    // The kept picture back under every run of `old`, each in its row's colour.
    [[gnu::noinline]] void PutBackAll(const lumaris::platform::ShortRuns& old) const {
        const std::uint32_t width = std::uint32_t(width_);
        for (std::int32_t slot = 0; slot < old.count; ++slot) {
            const std::uint32_t run = old.runs[slot];
            if (const std::uint32_t n = lumaris::platform::ShortRuns::Length(run)) {
                const std::uint32_t offset = lumaris::platform::ShortRuns::Offset(run);
                FillShortRun(pixels_ + offset, n, rowColours_[offset / width]);
            }
        }
    }

    // The kept picture back under the runs slots [from, to) left in the
    // memory, all in the rows of one band (those left empty hold the band's
    // first pixel), whose kept colour is `colour`. The rows are the band's,
    // so whatever lies in them is the kept picture or an old glint of the
    // band: each run is put back as kPutBackRun pixels from its start, or
    // ending at the band's end (`last`, where the last such run starts),
    // without a test of its length.
    [[gnu::noinline]] void PutBackBand(std::int32_t from, std::int32_t to, std::uint32_t colour,
                                       std::uint32_t last) const {
        static_assert(kPutBackRun == 12);
        const std::uint32_t* const old = over_.putBack->runs;
        std::uint32_t* const pixels = pixels_;
        const std::uint32_t four[4] = {colour, colour, colour, colour};
        alignas(16) std::uint32_t at[kChunk];
        for (std::int32_t start = from; start < to; start += kChunk) {
            const std::int32_t count = std::min(kChunk, to - start);
            OffsetsAtMost(old + start, count, last, at);
            const auto putBack = [&](std::int32_t i) {
                std::uint32_t* const p = pixels + at[i];
                std::memcpy(p, four, sizeof four);
                std::memcpy(p + 4, four, sizeof four);
                std::memcpy(p + 8, four, sizeof four);
            };
            std::int32_t i = 0;
            // The runs lie scattered over the sea: their memory is asked
            // for some records ahead, so that many come in at once.
#pragma GCC unroll 2
            for (; i + kAhead < count; ++i) {
                __builtin_prefetch(pixels + at[i + kAhead], 1);
                putBack(i);
            }
            for (; i < count; ++i) putBack(i);
        }
    }

    // Fresh columns left for later: the glint's x keeps only its slant, and
    // the glint is listed.
    struct LaterColumns {
        TGlint** spawned;
        std::int32_t count = 0;
        std::int32_t Of(TGlint& g, const GlintClass&, const GlintBand&) {
            spawned[count++] = &g;
            return 0;
        }
    };

    // The draws of slots [from, to), pixels[slot - from] the colour of each.
    // The integer draws are taken slot by slot in a loop that calls nothing;
    // the fresh glints' Gaussian draws, from the other source, follow in
    // their order in one call, each added to the slant its x holds (the sum
    // wraps to 16 bits as the two steps do).
    [[gnu::noinline]] static void DrawsOfChunk(TGlint* table, std::int32_t from, std::int32_t to, std::uint32_t* pixels,
                                               const GlintClass& c, const GlintBand& band) {
        TGlint* spawned[kChunk];
        LaterColumns later{spawned};
        {
            LocalIntegerSource random;
            const std::uint32_t first = ToPixel(c.first), second = ToPixel(c.second);
            for (std::int32_t slot = from; slot < to; ++slot)
                pixels[slot - from] = GlintDraws(table[slot], c, band, random, later) ? first : second;
        }
        std::int32_t columns[kChunk];
        TruncatedGausses(band.mean, c.spread, columns, later.count);
        for (std::int32_t k = 0; k < later.count; ++k) {
            TGlint& g = *spawned[k];
            g.x = std::int16_t(std::uint32_t(g.x) + std::uint32_t(columns[k]));
        }
    }

    // Slots [from, to) after their draws, colours[slot - from] the pixel of
    // each. Their runs are worked out first, all at once; then the loop
    // draws those on rows of their band itself, and leaves the others to the
    // end: they lie on other rows, so the order between the two kinds does
    // not matter.
    [[gnu::noinline]] void DrawChunk(const TGlint* table, std::int32_t from, std::int32_t to,
                                     const std::uint32_t* colours, std::int32_t top, std::int32_t rowsEnd,
                                     TCanvas& waves) const {
        const TGlint* const glints = table + from;
        const std::int32_t count = to - from;
        const std::uint32_t rows = std::uint32_t(std::max(rowsEnd - top, 0));
        // An empty run holds the band's first pixel, which its put-back may write.
        const std::uint32_t emptyAt = rows ? std::uint32_t(top) * std::uint32_t(width_) : 0;
        alignas(16) std::uint32_t offset[kChunk], length[kChunk], first[kChunk], last[kChunk];
        const lumaris::platform::TileDamage::ShortSpans marker = marker_;
        std::uint32_t* const records = over_.drawn->runs + from;
        const bool someOff = GlintRunsOfChunk(
            glints, count, GlintRunsOfBand{top, rows, width_, marker.Stride(), marker.Spare(), emptyAt}, records,
            GlintRunsOfSlots{offset, length, first, last});
        // Everything the loop reads in values of its own, which its stores
        // to pixels and marks cannot change; empty runs mark and fill where
        // nothing is read.
        std::uint32_t* const pixels = pixels_;
        std::uint32_t spare[kSpareOfShortRuns];
#pragma GCC unroll 2
        for (std::int32_t i = 0; i < count; ++i) {
            marker.MarkAt(first[i]);
            marker.MarkAt(last[i]);
            FillShortRunWithoutBranch(pixels + offset[i], length[i], colours[i], spare);
        }
        if (!someOff) return;
        for (std::int32_t i = 0; i < count; ++i)
            if (std::uint32_t(glints[i].y - top) >= rows)
                DrawOffItsBand(glints[i], records[i], ToColor(colours[i]), rowsEnd, waves);
    }

    // A glint off its band's rows: on a row of an earlier band (kept from
    // an hour of another density) straight, where that row holds its
    // colour alone; above the sea (kept from a smaller picture) or on a row
    // a later stage's kept parts share, on the moving canvas and its log,
    // so that those parts cover it again; on rows that later bands cover,
    // not at all.
    void DrawOffItsBand(const TGlint& g, std::uint32_t& record, TColor colour, std::int32_t rowsEnd,
                        TCanvas& waves) const {
        const std::int32_t y = g.y;
        if (y < seaTop_ || (y < rowsEnd && !OneColourRows(y, y + 1))) {
            waves.Pen.Color = colour;
            waves.MoveTo(g.x, g.y);
            waves.LineTo(g.x + g.dir * g.life, g.y);
            return;
        }
        const std::int32_t a = g.dir < 0 ? g.x + 1 - g.life : g.x;
        const std::int32_t a0 = std::max(a, 0), b0 = std::min(a + g.life, width_);
        if (y >= rowsEnd || a0 >= b0) return;
        const std::uint32_t offset = std::uint32_t(y) * std::uint32_t(width_) + std::uint32_t(a0);
        FillShortRun(pixels_ + offset, b0 - a0, ToPixel(colour));
        record = lumaris::platform::ShortRuns::Pack(offset, std::uint32_t(b0 - a0));
        over_.drawn->grouped = false;
        marker_.Mark(y, a0, b0);
    }

    const OverKept& over_;
    lumaris::platform::TileDamage::ShortSpans marker_;
    std::uint32_t* pixels_;
    const std::uint32_t* rowColours_;
    std::int32_t width_, height_, seaTop_;
    bool byBand_ = false;
};

}  // namespace lumaris::scene::glints
