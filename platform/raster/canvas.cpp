#include "platform/raster/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/raster/canvas_surface.h"
#include "platform/raster/wide_math.h"

using namespace lumaris::platform::drawing;

namespace {

using lumaris::platform::Divide;
using lumaris::platform::Multiply;

std::uint32_t Pixel(TColor c) { return ToPixel(c); }

// The inclusive span [left, right] of row y inside the ellipse inscribed in
// [x1, x2) x [y1, y2): the pixels whose centre column lies within the
// ellipse's widest extent in that row (at the row's edge nearest the centre).
// So every row and column of the box is touched, and the shape is symmetric.
bool EllipseSpan(i64 x1, i64 y1, i64 x2, i64 y2, i64 y, i64& left, i64& right) {
    if (y < y1 || y >= y2) return false;
    const i64 a = x2 - x1, b = y2 - y1;
    const i64 v = std::max<i64>(std::llabs(2 * y + 1 - (y1 + y2)) - 1, 0);  // doubled offset from the centre
    i64 umax;
    if (a <= (i64(1) << 24) && b <= (i64(1) << 24)) {
        // q = a^2 (b^2 - v^2) / b^2 and umax = floor(sqrt(q)), exactly.
        const std::uint64_t aa = std::uint64_t(a * a), rest = std::uint64_t(b * b - v * v), bb = std::uint64_t(b * b);
        const bool small = aa < (std::uint64_t(1) << 31) && rest < (std::uint64_t(1) << 32);
        const std::uint64_t q = small ? aa * rest / bb : Divide(Multiply(aa, rest), bb);
        i64 r = i64(std::sqrt(double(q)));
        while (r > 0 && std::uint64_t(r) * std::uint64_t(r) > q) --r;
        while (std::uint64_t(r + 1) * std::uint64_t(r + 1) <= q) ++r;
        umax = r;
    } else {
        const long double t = (long double)v / (long double)b;
        umax = i64(std::floor((long double)a * std::sqrt(std::max(0.0L, 1.0L - t * t))));
    }
    left = -FloorDiv(-(x1 + x2 - 1 - umax), 2);  // ceil
    right = FloorDiv(x1 + x2 - 1 + umax, 2);
    return left <= right;
}

void Normalise(int& a, int& b) {
    if (a > b) std::swap(a, b);
}

}  // namespace

void TCanvas::ResetState() {
    Pen = TPen{};
    Brush = TBrush{};
    CopyMode = cmSrcCopy;
    PenPos = TPoint{};
}

bool TCanvas::Measured(i64 left, i64 top, i64 right, i64 bottom) {
    if (!measure_) return false;
    if (clipped_) {
        left = std::max<i64>(left, clip_.Left);
        top = std::max<i64>(top, clip_.Top);
        right = std::min<i64>(right, clip_.Right);
        bottom = std::min<i64>(bottom, clip_.Bottom);
    }
    if (left < right && top < bottom) measure_->rects.push_back(Rect(int(left), int(top), int(right), int(bottom)));
    Notify();
    return true;
}

void TCanvas::FillRect(const TRect& rect) {
    if (Brush.Style == bsClear) {
        Notify();
        return;
    }
    const std::uint32_t value = Pixel(Brush.Color);
    i64 left = rect.Left, top = rect.Top, right = rect.Right, bottom = rect.Bottom;
    if (clipped_) {
        left = std::max<i64>(left, clip_.Left);
        top = std::max<i64>(top, clip_.Top);
        right = std::min<i64>(right, clip_.Right);
        bottom = std::min<i64>(bottom, clip_.Bottom);
    }
    const bool wholeRows = rowColours_ && left <= 0 && right >= rowColours_->Width();
    // Measured, a fill of whole rows is those rows' colour alone.
    if (!wholeRows && Measured(rect.Left, rect.Top, rect.Right, rect.Bottom)) return;
    if (!measure_)
        FillSpans(Surface(*bitmap_, Drawable(), spanLog_, origin_), rect.Left, rect.Top, rect.Right, rect.Bottom,
                  value);
    if (rowColours_) rowColours_->Fill(left, top, right, bottom, value);
    Notify();
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    Normalise(x1, x2);
    Normalise(y1, y2);
    if (Measured(x1, y1, x2, y2)) return;
    const i64 w = Pen.Style == psClear ? 0 : std::max(Pen.Width, 1);
    const Surface target(*bitmap_, Drawable(), spanLog_, origin_);
    if (Brush.Style != bsClear) FillSpans(target, x1 + w, y1 + w, i64(x2) - w, i64(y2) - w, Pixel(Brush.Color));
    if (w > 0) {
        const std::uint32_t pen = Pixel(Pen.Color);
        const i64 inner = std::max<i64>(y1 + w, i64(y2) - w);
        FillSpans(target, x1, y1, x2, std::min<i64>(y1 + w, y2), pen);
        FillSpans(target, x1, inner, x2, y2, pen);
        FillSpans(target, x1, y1 + w, std::min<i64>(i64(x1) + w, x2), i64(y2) - w, pen);
        FillSpans(target, std::max<i64>(i64(x2) - w, x1), y1 + w, x2, i64(y2) - w, pen);
    }
    Notify();
}

namespace {

// Each row's run of one ellipse, worked out once: the rows within the pen's
// width above and below a row are looked up again for its interior.
class EllipseRows {
public:
    EllipseRows(i64 x1, i64 y1, i64 x2, i64 y2, i64 w)
        : x1_(x1), y1_(y1), x2_(x2), y2_(y2), cached_(w <= kMaxCachedPen) {}
    bool Span(i64 y, i64& left, i64& right) {
        if (!cached_) return EllipseSpan(x1_, y1_, x2_, y2_, y, left, right);
        Entry& e = entries_[std::size_t(((y % kSlots) + kSlots) % kSlots)];
        if (!e.valid || e.y != y) {
            e.y = y;
            e.valid = true;
            e.ok = EllipseSpan(x1_, y1_, x2_, y2_, y, e.left, e.right);
        }
        left = e.left;
        right = e.right;
        return e.ok;
    }

private:
    static constexpr i64 kMaxCachedPen = 8, kSlots = 2 * kMaxCachedPen + 1;
    struct Entry {
        i64 y = 0, left = 0, right = 0;
        bool ok = false, valid = false;
    };
    i64 x1_, y1_, x2_, y2_;
    bool cached_;
    Entry entries_[kSlots];
};

}  // namespace

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    Normalise(x1, x2);
    Normalise(y1, y2);
    if (Measured(x1, y1, x2, y2)) return;
    const Surface bmp(*bitmap_, Drawable(), spanLog_, origin_);
    const i64 w = Pen.Style == psClear ? 0 : std::max(Pen.Width, 1);
    const i64 rowFrom = std::max<i64>(y1, bmp.top), rowTo = std::min<i64>(y2, bmp.bottom);
    const std::uint32_t pen = Pixel(Pen.Color), brush = Pixel(Brush.Color);
    const bool fill = Brush.Style != bsClear;
    EllipseRows rows(x1, y1, x2, y2, w);
    for (i64 y = rowFrom; y < rowTo; ++y) {
        i64 l, r;
        if (!rows.Span(y, l, r)) continue;
        // Interior: pixels at least w away from the span's ends whose column is
        // also covered by the rows within w above and below.
        i64 il = l + w, ir = r - w;
        for (i64 k = -w; k <= w && il <= ir; ++k) {
            if (k == 0) continue;
            i64 nl, nr;
            if (!rows.Span(y + k, nl, nr)) {
                il = 1;
                ir = 0;
                break;
            }
            il = std::max(il, nl);
            ir = std::min(ir, nr);
        }
        if (il > ir) {
            il = r + 1;
            ir = r;
        }
        if (fill) FillSpans(bmp, il, y, ir + 1, y + 1, brush);
        if (w > 0) {
            FillSpans(bmp, l, y, il, y + 1, pen);
            FillSpans(bmp, ir + 1, y, r + 1, y + 1, pen);
        } else if (fill) {
            FillSpans(bmp, l, y, r + 1, y + 1, brush);
        }
    }
    Notify();
}

void TCanvas::EllipseRing(const TRect& outer, const TRect& inner) {
    // One solid colour: every row of the ellipse is one run of it, whatever
    // the pen width. Anything else is drawn whole.
    if (Pen.Style == psClear || Brush.Style == bsClear || Pen.Color != Brush.Color) {
        Ellipse(outer.Left, outer.Top, outer.Right, outer.Bottom);
        return;
    }
    int x1 = outer.Left, x2 = outer.Right, y1 = outer.Top, y2 = outer.Bottom;
    int ix1 = inner.Left, ix2 = inner.Right, iy1 = inner.Top, iy2 = inner.Bottom;
    Normalise(x1, x2);
    Normalise(y1, y2);
    if (Measured(x1, y1, x2, y2)) return;
    Normalise(ix1, ix2);
    Normalise(iy1, iy2);
    const Surface bmp(*bitmap_, Drawable(), spanLog_, origin_);
    const std::uint32_t value = Pixel(Brush.Color);
    const i64 rowFrom = std::max<i64>(y1, bmp.top), rowTo = std::min<i64>(y2, bmp.bottom);
    // An ellipse's rows are symmetric about its middle: row y and its mirror
    // take the same runs, worked out once for both.
    const i64 mirrorSum = i64(y1) + y2 - 1, mid = y1 + (i64(y2) - y1 - 1) / 2;
    const bool innerSymmetric = i64(iy1) + iy2 - 1 == mirrorSum;
    // One row: the outer run [l, r] less the inner run [il, ir] if there is one.
    auto paintRow = [&](i64 row, i64 l, i64 r, bool inner, i64 il, i64 ir) {
        if (row < rowFrom || row >= rowTo) return;
        if (!inner || il > r || ir < l) {
            FillSpans(bmp, l, row, r + 1, row + 1, value);
        } else {
            FillSpans(bmp, l, row, std::min(il, r + 1), row + 1, value);
            FillSpans(bmp, std::max(ir + 1, l), row, r + 1, row + 1, value);
        }
    };
    auto paintPair = [&](i64 y) {
        i64 l, r, il, ir;
        if (!EllipseSpan(x1, y1, x2, y2, y, l, r)) return;
        bool inner = EllipseSpan(ix1, iy1, ix2, iy2, y, il, ir);
        paintRow(y, l, r, inner, il, ir);
        const i64 mirror = mirrorSum - y;
        if (mirror == y) return;
        // The inner ellipse's runs mirror too when it shares the middle row.
        if (!innerSymmetric) inner = EllipseSpan(ix1, iy1, ix2, iy2, mirror, il, ir);
        paintRow(mirror, l, r, inner, il, ir);
    };
    // The rows of the top half that are visible themselves or by their mirror.
    const i64 aLo = std::max<i64>(y1, rowFrom), aHi = std::min(mid, rowTo - 1);
    const i64 bLo = std::max<i64>(y1, mirrorSum - (rowTo - 1)), bHi = std::min(mid, mirrorSum - rowFrom);
    for (i64 y = aLo; y <= aHi; ++y) paintPair(y);
    for (i64 y = bLo; y <= bHi; ++y)
        if (y < aLo || y > aHi) paintPair(y);
    Notify();
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect) {
    if (!source) return;
    if (source->measure_) {
        // What the copy reads counts as drawn on the measured canvas.
        source->measure_->read = true;
        source->Measured(sourceRect.Left, sourceRect.Top, sourceRect.Right, sourceRect.Bottom);
    }
    if (Measured(std::min(dest.Left, dest.Right), std::min(dest.Top, dest.Bottom), std::max(dest.Left, dest.Right),
                 std::max(dest.Top, dest.Bottom)))
        return;
    const Surface target(*bitmap_, Drawable(), spanLog_, origin_);
    TBitmap& dst = target.bmp;
    const TBitmap& src = *source->bitmap_;
    // The source picture's pixel (x, y) lies in its bitmap at (x - sx0, y - sy0).
    const i64 sx0 = source->origin_.x, sy0 = source->origin_.y;
    const bool paint = CopyMode == SRCPAINT;
    const i64 dw = i64(dest.Right) - dest.Left, dh = i64(dest.Bottom) - dest.Top;
    const i64 sw = i64(sourceRect.Right) - sourceRect.Left, sh = i64(sourceRect.Bottom) - sourceRect.Top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) {
        Notify();
        return;
    }
    if (dw == sw && dh == sh) {
        // 1:1: clip against both pictures, then whole rows.
        const i64 ox = i64(sourceRect.Left) - dest.Left, oy = i64(sourceRect.Top) - dest.Top;
        const i64 x0 = std::max<i64>({dest.Left, target.left, sx0 - ox});
        const i64 x1 = std::min<i64>({dest.Right, target.right, sx0 + src.Width - ox});
        const i64 y0 = std::max<i64>({dest.Top, target.top, sy0 - oy});
        const i64 y1 = std::min<i64>({dest.Bottom, target.bottom, sy0 + src.Height - oy});
        target.Logged(x0, y0, x1, y1);
        if (x0 >= x1 || y0 >= y1) {
            Notify();
            return;
        }
        const i64 sourceColumn = x0 + ox - sx0;
        if (!paint && x0 == target.originX && sourceColumn == 0 && x1 - x0 == dst.Width && dst.Width == src.Width) {
            // Whole rows on both sides: one block copy.
            std::memmove(target.At(x0, y0), src.Row(int(y0 + oy - sy0)),
                         std::size_t(y1 - y0) * std::size_t(dst.Width) * sizeof(std::uint32_t));
            Notify();
            return;
        }
        for (i64 y = y0; y < y1; ++y) {
            std::uint32_t* d = target.At(x0, y);
            const std::uint32_t* s = src.Row(int(y + oy - sy0)) + sourceColumn;
            if (paint)
                for (i64 i = 0; i < x1 - x0; ++i) d[i] |= s[i];
            else
                std::memmove(d, s, std::size_t(x1 - x0) * sizeof(std::uint32_t));
        }
    } else {
        // Scaled: nearest source pixel for each destination pixel.
        const i64 x0 = std::max<i64>(dest.Left, target.left), x1 = std::min<i64>(dest.Right, target.right);
        const i64 y0 = std::max<i64>(dest.Top, target.top), y1 = std::min<i64>(dest.Bottom, target.bottom);
        target.Logged(x0, y0, x1, y1);
        for (i64 y = y0; y < y1 && x0 < x1; ++y) {
            const i64 sy = sourceRect.Top + (y - dest.Top) * sh / dh - sy0;
            if (sy < 0 || sy >= src.Height) continue;
            std::uint32_t* d = target.At(x0, y);
            const std::uint32_t* s = src.Row(int(sy));
            for (i64 x = x0; x < x1; ++x) {
                const i64 sx = sourceRect.Left + (x - dest.Left) * sw / dw - sx0;
                if (sx < 0 || sx >= src.Width) continue;
                d[x - x0] = paint ? (d[x - x0] | s[sx]) : s[sx];
            }
        }
    }
    Notify();
}
