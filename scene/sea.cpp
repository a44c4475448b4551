// The 15 sea bands and the wave glints under the sun or moon.
#include "scene/lumaris_scene.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "scene/colour_steps.h"
#include "scene/glint_runs.h"
#include "scene/random_sources.h"
#include "scene/scene_rows.h"

using namespace lumaris::scene;

namespace {

struct GlintClass {
    std::int32_t spread;
    bool slant;
    TColor first, second;
};

GlintClass ClassOf(std::uint8_t hour) {
    if (hour >= 7 && hour <= 16) return {250, true, 16768240, 14145480};
    if (hour == 6 || hour == 18) return {250, true, 16768240, 13162455};
    return {140, false, 13172735, 13161170};
}

void DarkenBandChannel(std::int32_t& c) {
    const std::int32_t next = c - c / 20;
    if (next >= 0) c = next;
}

using lumaris::scene::integer_source::Divisor;

// What every glint step of one band shares, worked out once per band.
struct GlintBand {
    std::int32_t index, top;
    Divisor height;
    std::int32_t mean;     // centre column of fresh glints
    Divisor slantRange;    // bound of the slant's random draw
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
void GlintStep(TGlint& g, const GlintClass& c, const GlintBand& band, TCanvas& canvas) {
    SharedIntegerSource random;
    GaussianColumns columns;
    canvas.Pen.Color = GlintDraws(g, c, band, random, columns) ? c.first : c.second;
    canvas.MoveTo(g.x, g.y);
    canvas.LineTo(g.x + g.dir * g.life, g.y);
}

// Glints are at most 10 pixels long (their life): one tile or two, one short run.
static_assert(10 <= lumaris::platform::TileDamage::kTile);

// The glints drawn straight over the kept picture in the shown one. What the
// memory's frame left there is put back before any of this frame's glints
// is drawn over it: band by band when each slot's run lay on its own band's
// rows with the bands as they are now (no band draws below its own rows, so
// none puts back over what an earlier one drew), else all at once first.
class GlintsOverPicture {
public:
    GlintsOverPicture(const GlintsOverKept& over, TBitmap& shown, std::int32_t seaTop, std::int32_t slots,
                      std::int64_t perBand)
        : over_(over), marker_(over.tiles->MarkerOfShortSpans()), pixels_(shown.Pixels()), rowColours_(over.rowColours),
          width_(shown.Width), height_(shown.Height), seaTop_(seaTop) {
        const GlintRecords* old = over.putBack;
        byBand_ = old && old->inOwnBands && old->perBand == perBand && seaTop >= 0;
        if (old && !byBand_) PutBackAll(*old);
        GlintRecords& drawn = *over.drawn;
        drawn.slots = slots;
        drawn.perBand = perBand;
        drawn.inOwnBands = true;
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
    [[gnu::noinline]] void PutBackAll(const GlintRecords& old) const {
        const std::uint32_t width = std::uint32_t(width_);
        for (std::int32_t slot = 0; slot < old.slots; ++slot) {
            const std::uint32_t run = old.runs[slot];
            if (const std::uint32_t n = GlintRecords::Length(run)) {
                const std::uint32_t offset = GlintRecords::Offset(run);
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
        const bool someOff =
            GlintRunsOfChunk(glints, count, GlintRunsOfBand{top, rows, width_, marker.Stride(), marker.Spare(), emptyAt},
                             records, GlintRunsOfSlots{offset, length, first, last});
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
    // an hour of another density), above the sea (kept from a smaller
    // picture) on the moving canvas and its log, or on rows that later
    // bands cover, not at all.
    void DrawOffItsBand(const TGlint& g, std::uint32_t& record, TColor colour, std::int32_t rowsEnd,
                        TCanvas& waves) const {
        const std::int32_t y = g.y;
        if (y < seaTop_) {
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
        record = GlintRecords::Pack(offset, std::uint32_t(b0 - a0));
        over_.drawn->inOwnBands = false;
        marker_.Mark(y, a0, b0);
    }

    const GlintsOverKept& over_;
    lumaris::platform::TileDamage::ShortSpans marker_;
    std::uint32_t* pixels_;
    const std::uint32_t* rowColours_;
    std::int32_t width_, height_, seaTop_;
    bool byBand_ = false;
};

// The glints of band j at picture width W.
std::int64_t GlintsInBand(std::int32_t j, std::int32_t W, std::int32_t density) {
    return std::int64_t(W / 200) * (12 - j) * density;
}

}  // namespace

void TLumarisScene::DrawSea(const StagePass& pass) {
    const std::int32_t W = Image2->Width(), H = Image2->Height();
    const auto rows = SceneRowsOf(H);
    const std::int32_t h = rows.seaBand;
    ColorR = ColorR - 2 * (ColorR / 10);
    ColorG = ColorG - 2 * (ColorG / 10);
    ColorB = ColorB - ColorB / 30;
    TCanvas& canvas = pass.StageCanvas();
    canvas.Brush.Color = RunningColour(ColorR, ColorG, ColorB);

    const GlintClass glints = ClassOf(SceneClock.ClockHour);
    const bool night = !glints.slant;
    // Pictures of 4800 pixels and more would need more slots than the table
    // has; the glints beyond its end are left out.
    std::int32_t slot = 0;
    std::optional<GlintsOverPicture> over;
    if (pass.DrawsMoving() && !pass.DrawsKept() && pass.Glints()) {
        std::int64_t slots = 0;
        for (std::int32_t j = 0; j < 15; ++j) slots += std::max<std::int64_t>(GlintsInBand(j, W, WaveDensity), 0);
        over.emplace(*pass.Glints(), *pass.Moving().Bitmap(), rows.seaTop,
                     std::int32_t(std::min<std::int64_t>(slots, kGlintSlots)), std::int64_t(W / 200) * WaveDensity);
    }
    const Divisor bandHeight(h), slantRange((W / 11) / 5);
    for (std::int32_t j = 0; j < 15; ++j) {
        const GlintBand band{j, rows.seaTop + j * h, bandHeight, (W / 11) / 2 + BodyX, slantRange, SceneClock.ClockHour};
        if (pass.DrawsKept()) pass.Kept().FillRect(Rect(0, band.top, W, j == 14 ? rows.seaEnd : band.top + h));
        DarkenBandChannel(ColorR);
        DarkenBandChannel(ColorG);
        DarkenBandChannel(ColorB);
        canvas.Brush.Color = RunningColour(ColorR, ColorG, ColorB);
        canvas.Pen.Width = 1;
        const std::int64_t n = GlintsInBand(j, W, WaveDensity);
        if (night) canvas.Pen.Style = psInsideFrame;
        if (!pass.DrawsMoving()) continue;
        // A glint lies in its band, unless kept from an hour of another density.
        pass.MovingRowsEndAt(band.top + h);
        TCanvas& waves = pass.Moving();
        if (!over || !over->OneColourRows(band.top, band.top + h)) {
            // Over kept parts other than the bands: drawn and logged as a whole frame draws them.
            const std::int32_t first = slot;
            for (std::int64_t k = 0; k < n && slot < kGlintSlots; ++k, ++slot)
                GlintStep(Glints[slot], glints, band, waves);
            if (over) over->LeaveEmpty(first, slot);
            continue;
        }
        const std::int32_t bandEnd = std::int32_t(std::clamp<std::int64_t>(slot + n, slot, kGlintSlots));
        over->DrawBand(Glints, slot, bandEnd, glints, band, band.top + h, waves);
        slot = bandEnd;
    }
}
