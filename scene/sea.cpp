// The 15 sea bands and the wave glints under the sun or moon.
#include "scene/lumaris_scene.h"

#include <algorithm>
#include <optional>

#include "scene/colour_steps.h"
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

// What every glint step of one band shares, worked out once per band.
struct GlintBand {
    std::int32_t index, top, height;
    std::int32_t mean;        // centre column of fresh glints
    std::int32_t slantRange;  // bound of the slant's random draw
    std::uint8_t hour;
};

// The integer source as RandomInt draws it.
struct SharedIntegerSource {
    std::int32_t RandomInt(std::int32_t n) const { return lumaris::scene::RandomInt(n); }
};

// One slot's random draws: shorten it or spawn it anew, then its colour
// (true for the class's first).
template <typename IntegerSource>
[[gnu::always_inline]] inline bool GlintDraws(TGlint& g, const GlintClass& c, const GlintBand& band,
                                              IntegerSource& random) {
    if (random.RandomInt(3) < g.life) {
        --g.life;
    } else {
        // Coordinates wrap to 16 bits, as the table stores them.
        g.x = std::int16_t(TruncatedGauss(band.mean, c.spread));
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
    canvas.Pen.Color = GlintDraws(g, c, band, random) ? c.first : c.second;
    canvas.MoveTo(g.x, g.y);
    canvas.LineTo(g.x + g.dir * g.life, g.y);
}

// Glints are at most 10 pixels long (their life): one tile or two, one short run.
static_assert(10 <= lumaris::platform::TileDamage::kTile);

// The glints drawn straight over the kept picture in the shown one.
class GlintsOverPicture {
public:
    GlintsOverPicture(const GlintsOverKept& over, TBitmap& shown, std::int32_t seaTop)
        : over_(over), marker_(over.tiles->MarkerOfShortSpans()), pixels_(shown.Pixels()), rowColours_(over.rowColours),
          width_(shown.Width), height_(shown.Height), seaTop_(seaTop) {}

    // The kept sea rows back under the glints that slots [from, to) left in
    // the memory (their tiles are the keeper's).
    [[gnu::noinline]] void PutBack(std::int32_t from, std::int32_t to) const {
        const GlintSpan* spans = over_.putBack;
        if (!spans) return;
        std::uint32_t* const pixels = pixels_;
        for (std::int32_t i = from; i < to; ++i) {
            // The runs lie scattered over the sea: their memory is asked
            // for some records ahead, so that many come in at once.
            if (i + kAhead < to) __builtin_prefetch(pixels + spans[i + kAhead].offset, 1);
            const GlintSpan span = spans[i];
            if (const std::uint32_t n = span.Length()) FillShortRun(pixels + span.offset, n, span.KeptColour());
        }
    }
    // Whether what slots [from, to) left in the memory lies on rows from
    // `top` down. When it does for every band, each band's glints can be put
    // back just before its new ones are drawn, while their memory is at
    // hand: no band draws below its own rows, so none puts back over what an
    // earlier one drew.
    bool LeftFrom(std::int32_t from, std::int32_t to, std::int32_t top) const {
        const GlintSpan* spans = over_.putBack;
        if (!spans) return true;
        const std::uint32_t start = std::uint32_t(top) * std::uint32_t(width_);
        bool below = true;
        for (std::int32_t i = from; i < to; ++i) below &= spans[i].Length() == 0 || spans[i].offset >= start;
        return below;
    }

    // The glint steps of slots [first, end) of `band`, each drawn as one run
    // on a sea row above `rowsEnd`, its tiles marked and its record kept;
    // those above the sea go on `waves` (and its log). A chunk of slots
    // takes its draws in one loop, then is drawn in another: each loop keeps
    // what it needs in registers, and the chunk's slots stay in the cache.
    void DrawBand(TGlint* table, std::int32_t first, std::int32_t end, const GlintClass& c, const GlintBand& band,
                  std::int32_t rowsEnd, TCanvas& waves) const {
        bool firstColour[kChunk];
        rowsEnd = std::min(rowsEnd, height_);
        for (std::int32_t from = first; from < end; from += kChunk) {
            const std::int32_t to = std::min(end, from + kChunk);
            DrawsOfChunk(table, from, to, firstColour, c, band);
            DrawChunk(table, from, to, firstColour, c, band.top, rowsEnd, waves);
        }
    }

private:
    // Slots whose draws are taken in one go.
    static constexpr std::int32_t kChunk = 512;
    // How far ahead the put-back asks for the memory of the runs it will fill.
    static constexpr std::int32_t kAhead = 16;

    // The draws of slots [from, to), firstColour[slot - from] the colour of each.
    [[gnu::noinline]] static void DrawsOfChunk(TGlint* table, std::int32_t from, std::int32_t to, bool* firstColour,
                                               const GlintClass& c, const GlintBand& band) {
        LocalIntegerSource random;
        for (std::int32_t slot = from; slot < to; ++slot)
            firstColour[slot - from] = GlintDraws(table[slot], c, band, random);
    }

    // Slots [from, to) after their draws, firstColour[slot - from] saying
    // each one's colour. The loop draws those on rows of their band itself,
    // and leaves the others to the end: they lie on other rows, so the order
    // between the two kinds does not matter.
    [[gnu::noinline]] void DrawChunk(const TGlint* table, std::int32_t from, std::int32_t to, const bool* firstColour,
                                     const GlintClass& c, std::int32_t top, std::int32_t rowsEnd,
                                     TCanvas& waves) const {
        std::int32_t others[kChunk];
        std::int32_t otherCount = 0;
        // Everything the loop reads in values of its own, which its stores
        // to pixels, marks and records cannot change.
        GlintSpan* const drawn = over_.drawn;
        std::uint32_t* const pixels = pixels_;
        const lumaris::platform::TileDamage::ShortSpans marker = marker_;
        const std::uint32_t firstPixel = ToPixel(c.first), secondPixel = ToPixel(c.second);
        const std::int32_t width = width_;
        const std::uint32_t bandRows = std::uint32_t(std::max(rowsEnd - top, 0));
        // The band's rows are one colour in the kept picture.
        const std::uint32_t bandColour = bandRows ? rowColours_[std::uint32_t(top)] : 0;
        for (std::int32_t slot = from; slot < to; ++slot) {
            const TGlint g = table[slot];
            const std::int32_t y = g.y;
            if (std::uint32_t(y - top) >= bandRows) {
                others[otherCount++] = slot;
                continue;
            }
            const std::uint32_t pixel = firstColour[slot - from] ? firstPixel : secondPixel;
            // The run [a, a + life): from x rightwards, or leftwards to x;
            // clipped to the picture's width.
            const std::int32_t a = g.dir < 0 ? g.x + 1 - g.life : g.x;
            const std::int32_t a0 = std::max(a, 0), b0 = std::min(a + g.life, width);
            GlintSpan& record = drawn[slot];
            if (a0 >= b0) {
                record = GlintSpan{};
                continue;
            }
            const std::uint32_t offset = std::uint32_t(y) * std::uint32_t(width) + std::uint32_t(a0);
            FillShortRun(pixels + offset, b0 - a0, pixel);
            record.offset = offset;
            record.keptColourAndLength = GlintSpan::Pack(bandColour, std::uint32_t(b0 - a0));
            marker.Mark(y, a0, b0);
        }
        for (std::int32_t i = 0; i < otherCount; ++i) {
            const std::int32_t slot = others[i];
            DrawOffItsBand(table[slot], drawn[slot], firstColour[slot - from] ? c.first : c.second, rowsEnd, waves);
        }
    }

    // A glint off its band's rows: on a row of an earlier band (kept from
    // an hour of another density), above the sea (kept from a smaller
    // picture) on the moving canvas and its log, or on rows that later
    // bands cover, not at all.
    void DrawOffItsBand(const TGlint& g, GlintSpan& record, TColor colour, std::int32_t rowsEnd, TCanvas& waves) const {
        record = GlintSpan{};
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
        const std::uint32_t rowStart = std::uint32_t(y) * std::uint32_t(width_);
        FillShortRun(pixels_ + rowStart + a0, b0 - a0, ToPixel(colour));
        record.offset = rowStart + std::uint32_t(a0);
        // A sea row is one colour.
        record.keptColourAndLength = GlintSpan::Pack(rowColours_[std::uint32_t(y)], std::uint32_t(b0 - a0));
        marker_.Mark(y, a0, b0);
    }

    const GlintsOverKept& over_;
    lumaris::platform::TileDamage::ShortSpans marker_;
    std::uint32_t* pixels_;
    const std::uint32_t* rowColours_;
    std::int32_t width_, height_, seaTop_;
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
    // Over the kept picture, the glints of the memory's frame are put back
    // before any new one is drawn: band by band when they lie in their own
    // band's rows (the same slots, the same bands, as long as the kept
    // picture stays), else all at once first.
    std::optional<GlintsOverPicture> over;
    bool putBackByBand = false;
    if (pass.DrawsMoving() && !pass.DrawsKept() && pass.Glints()) {
        over.emplace(*pass.Glints(), *pass.Moving().Bitmap(), rows.seaTop);
        std::int32_t end = 0;
        putBackByBand = rows.seaTop >= 0;
        for (std::int32_t j = 0; j < 15; ++j) {
            const std::int32_t from = end;
            end = std::int32_t(std::clamp<std::int64_t>(end + GlintsInBand(j, W, WaveDensity), end, kGlintSlots));
            putBackByBand = putBackByBand && over->LeftFrom(from, end, rows.seaTop + j * h);
        }
        if (!putBackByBand) over->PutBack(0, end);
    }
    for (std::int32_t j = 0; j < 15; ++j) {
        const GlintBand band{j, rows.seaTop + j * h, h, (W / 11) / 2 + BodyX, (W / 11) / 5, SceneClock.ClockHour};
        if (pass.DrawsKept()) pass.Kept().FillRect(Rect(0, band.top, W, band.top + h));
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
        if (!over) {
            for (std::int64_t k = 0; k < n && slot < kGlintSlots; ++k, ++slot)
                GlintStep(Glints[slot], glints, band, waves);
            continue;
        }
        const std::int32_t bandEnd = std::int32_t(std::clamp<std::int64_t>(slot + n, slot, kGlintSlots));
        if (putBackByBand) over->PutBack(slot, bandEnd);
        over->DrawBand(Glints, slot, bandEnd, glints, band, band.top + h, waves);
        slot = bandEnd;
    }
}
