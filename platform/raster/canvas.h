// Drawing onto a bitmap with pen, brush and copy mode, clipped to the bitmap.
#pragma once

#include <vector>

#include "platform/raster/bitmap.h"
#include "platform/raster/picture_damage.h"
#include "platform/raster/row_colours.h"
#include "platform/base/types.h"
#include "platform/base/winapi.h"

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TBrushStyle { bsSolid, bsClear };

// SRCCOPY (13369376) replaces, SRCPAINT (15597702) ORs.
using TCopyMode = DWORD;
constexpr TCopyMode cmSrcCopy = SRCCOPY;

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = psSolid;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

// What a measuring canvas (TCanvas::SetMeasure) records instead of drawing:
// the bounds each operation may touch, within the clip, and whether another
// canvas copied pixels from it (what it would then have read is among them).
struct DrawnBounds {
    std::vector<TRect> rects;
    bool read = false;
    void Clear() {
        rects.clear();
        read = false;
    }
};

class TCanvas {
public:
    explicit TCanvas(TBitmap* bitmap) : bitmap_(bitmap) {}

    TPen Pen;
    TBrush Brush;
    TCopyMode CopyMode = cmSrcCopy;
    TPoint PenPos;

    // Fills [Left, Right) x [Top, Bottom) with the brush.
    void FillRect(const TRect& rect);
    // Outlined with the pen, filled with the brush; column x2 and row y2 excluded.
    void Rectangle(int x1, int y1, int x2, int y2);
    // Inscribed in the box [x1, x2) x [y1, y2); outline with the pen, inside with the brush.
    void Ellipse(int x1, int y1, int x2, int y2);
    // The pixels Ellipse(outer) paints when pen and brush are one solid colour,
    // except those of each row's run that Ellipse(inner) covers: for a stack of
    // discs each drawn over the one before, painting only the ring that the
    // next disc leaves gives the same pixels.
    void EllipseRing(const TRect& outer, const TRect& inner);
    void MoveTo(int x, int y) { PenPos = TPoint{x, y}; }
    // A line from the pen position that excludes its end point. Along a row
    // with a one-pixel pen, on a canvas nobody watches for changes, it is one
    // run written inline: the glints draw thousands of them a frame.
    void LineTo(int x, int y) {
        if (y == PenPos.y && Pen.Width <= 1 && Pen.Style != psClear && runsInline_) {
            RowRunTo(x);
            return;
        }
        StrokeTo(x, y);
    }
    // Cubic Bezier curves through 1 + 3k points, stroked with the pen.
    void PolyBezier(const TPoint* points, int count);
    // Copies source pixels, combined by this canvas's copy mode.
    void CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect);

    // Restores the state of a freshly made canvas.
    void ResetState();

    // Drawing stays inside this rectangle as well as the bitmap.
    void SetClip(const TRect& rect) {
        clip_ = rect;
        clipped_ = true;
    }
    // Every pixel drawn is also recorded there, as row spans (nullptr: none).
    void SetSpanLog(lumaris::platform::SpanLog* log) { spanLog_ = log; }
    lumaris::platform::SpanLog* SpanLog() const { return spanLog_; }
    // The bitmap holds the part of a bigger picture from `origin` on: drawing
    // is in that picture's coordinates and lands where the bitmap reaches.
    void SetOrigin(TPoint origin) { origin_ = origin; }
    // Fills that span every row of `rows`'s width within the clip are also
    // recorded there as those rows' colour (nullptr: none).
    void SetRowColours(lumaris::platform::RowColours* rows) { rowColours_ = rows; }

    TBitmap* Bitmap() const { return bitmap_; }
    // The part of the bitmap drawing may touch: [left, right) x [top, bottom).
    struct Bounds {
        long long left, top, right, bottom;
    };
    // Called after every drawing operation (a plain function: it runs once
    // for every line drawn).
    void SetOnChange(void (*onChange)(void*), void* context) {
        onChange_ = onChange;
        onChangeContext_ = context;
        runsInline_ = !onChange_ && !plainLines_ && !measure_;
    }
    // Lines and curves are drawn as whole row runs, each filled and logged
    // once; set, pixel by pixel instead: the plain way, which gives the same
    // pixels and the same logged pixels, kept to check the runs against.
    void SetPlainLines(bool plain) {
        plainLines_ = plain;
        runsInline_ = !onChange_ && !plainLines_ && !measure_;
    }
    // Set, the canvas draws nothing: each operation adds the bounds it may
    // touch (within the clip) to `bounds`, but a fill spanning whole rows of
    // the row colours' width only sets those rows' colour (nullptr: draws).
    void SetMeasure(DrawnBounds* bounds) {
        measure_ = bounds;
        runsInline_ = !onChange_ && !plainLines_ && !measure_;
    }
    // Set while measuring: a drawer may leave out work that lands elsewhere.
    bool Measuring() const { return measure_ != nullptr; }

private:
    // The bitmap, within the clip.
    Bounds Drawable() const {
        Bounds b{origin_.x, origin_.y, (long long)origin_.x + bitmap_->Width, (long long)origin_.y + bitmap_->Height};
        if (clipped_) {
            if (clip_.Left > b.left) b.left = clip_.Left;
            if (clip_.Top > b.top) b.top = clip_.Top;
            if (clip_.Right < b.right) b.right = clip_.Right;
            if (clip_.Bottom < b.bottom) b.bottom = clip_.Bottom;
        }
        return b;
    }
    void RowRunTo(int x) {
        const int y = PenPos.y;
        const long long from = x >= PenPos.x ? PenPos.x : (long long)x + 1,
                        to = x >= PenPos.x ? x : (long long)PenPos.x + 1;
        PenPos.x = x;
        const Bounds part = Drawable();
        const long long a = from > part.left ? from : part.left, b = to < part.right ? to : part.right;
        if (a >= b || y < part.top || y >= part.bottom) return;
        std::uint32_t* row = bitmap_->Row(y - origin_.y);
        const std::uint32_t value = ToPixel(Pen.Color);
        FillRun(row, std::ptrdiff_t(a - origin_.x), std::ptrdiff_t(b - origin_.x), value);
        if (spanLog_) spanLog_->Add(y, std::int32_t(a), std::int32_t(b));
    }
    void StrokeTo(int x, int y);
    // When measuring: records [left, right) x [top, bottom) within the clip
    // and says so, for the operation to draw nothing.
    bool Measured(long long left, long long top, long long right, long long bottom);
    void Notify() {
        if (onChange_) onChange_(onChangeContext_);
    }
    TBitmap* bitmap_;
    TPoint origin_{};
    TRect clip_{};
    bool clipped_ = false;
    bool plainLines_ = false;
    bool runsInline_ = true;  // LineTo may write a row's run inline
    DrawnBounds* measure_ = nullptr;
    lumaris::platform::SpanLog* spanLog_ = nullptr;
    lumaris::platform::RowColours* rowColours_ = nullptr;
    void (*onChange_)(void*) = nullptr;
    void* onChangeContext_ = nullptr;
};
