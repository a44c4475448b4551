#include "saver/kept_picture.h"

#include <algorithm>

namespace lumaris::saver {

namespace {

bool Overlap(const TRect& a, const TRect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}
TRect Union(const TRect& a, const TRect& b) {
    return Rect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                std::max(a.Bottom, b.Bottom));
}
long long Area(const TRect& r) { return (long long)r.Width() * r.Height(); }

// Adds `r` to `boxes`, none of which overlap: joined with every box it
// overlaps, and with those the joined box then overlaps.
void AddJoined(std::vector<TRect>& boxes, TRect r) {
    for (std::size_t i = 0; i < boxes.size();) {
        if (!Overlap(boxes[i], r)) {
            ++i;
            continue;
        }
        r = Union(r, boxes[i]);
        boxes.erase(boxes.begin() + std::ptrdiff_t(i));
        i = 0;
    }
    boxes.push_back(r);
}

}  // namespace

// The bounds each stage's operations may touch; a stage that copies from
// the kept picture gets one box for all of them, so that what it reads lies
// in the box it draws into.
class KeptPicture::Measure final : public lumaris::scene::StageWatch {
public:
    explicit Measure(KeptPicture& kept) : kept_(kept) {}
    void BeforeStage(int index) override {
        Close();
        stage_ = index;
        start_ = kept_.bounds_.rects.size();
    }
    void Close() {
        std::vector<TRect>& rects = kept_.bounds_.rects;
        if (stage_ < 0 || !kept_.bounds_.read) return;
        if (kept_.readStages_.size() <= std::size_t(stage_)) kept_.readStages_.resize(std::size_t(stage_) + 1, 0);
        kept_.readStages_[std::size_t(stage_)] = 1;
        kept_.bounds_.read = false;
        if (rects.size() <= start_) return;
        TRect all = rects[start_];
        for (std::size_t i = start_ + 1; i < rects.size(); ++i) all = Union(all, rects[i]);
        rects.resize(start_);
        rects.push_back(all);
    }

private:
    KeptPicture& kept_;
    int stage_ = -1;
    std::size_t start_ = 0;
};

// What each stage paints in a box, from the box canvas's log.
class KeptPicture::Record final : public lumaris::scene::StageWatch {
public:
    explicit Record(KeptPicture& kept) : kept_(kept) {}
    void BeforeStage(int index) override {
        Close();
        stage_ = index;
    }
    void Close() {
        const bool read = stage_ >= 0 && std::size_t(stage_) < kept_.readStages_.size() &&
                          kept_.readStages_[std::size_t(stage_)];
        // A stage that reads what lies under it covers nothing of its own accord.
        if (stage_ >= 0 && !read)
            for (const auto& s : kept_.spans_.Spans()) kept_.painted_.push_back(Painted{s.y, s.x0, s.x1, stage_});
        kept_.spans_.Clear();
    }

private:
    KeptPicture& kept_;
    int stage_ = -1;
};

void KeptPicture::Build(int width, int height, Drawing& drawing) {
    rows_.Resize(width, height);
    const TRect picture = Rect(0, 0, Width(), Height());
    bounds_.Clear();
    readStages_.assign(readStages_.size(), 0);
    {
        TCanvas canvas(&nothing_);
        canvas.SetClip(picture);
        canvas.SetRowColours(&rows_);
        canvas.SetMeasure(&bounds_);
        Measure measure(*this);
        drawing.Draw(canvas, measure);
        measure.Close();
    }
    PlaceBoxes(bounds_.rects);
    painted_.clear();
    for (KeptBox& box : boxes_) {
        TCanvas canvas(&box.pixels);
        canvas.SetOrigin(TPoint{box.part.Left, box.part.Top});
        canvas.SetClip(picture);
        spans_.Clear();
        canvas.SetSpanLog(&spans_);
        Record record(*this);
        drawing.Draw(canvas, record);
        record.Close();
    }
    IndexRows();
}

void KeptPicture::PlaceBoxes(std::vector<TRect>& rects) {
    rects_.clear();
    for (const TRect& r : rects) AddJoined(rects_, r);
    // Too many: the two that cost fewest pixels more together are joined.
    while (rects_.size() > kMostBoxes) {
        std::size_t a = 0, b = 1;
        long long best = -1;
        for (std::size_t i = 0; i < rects_.size(); ++i)
            for (std::size_t j = i + 1; j < rects_.size(); ++j) {
                const long long more = Area(Union(rects_[i], rects_[j])) - Area(rects_[i]) - Area(rects_[j]);
                if (best < 0 || more < best) best = more, a = i, b = j;
            }
        const TRect joined = Union(rects_[a], rects_[b]);
        rects_.erase(rects_.begin() + std::ptrdiff_t(b));
        rects_.erase(rects_.begin() + std::ptrdiff_t(a));
        AddJoined(rects_, joined);
    }
    std::sort(rects_.begin(), rects_.end(), [](const TRect& p, const TRect& q) { return p.Left < q.Left; });
    boxes_.resize(rects_.size());
    for (std::size_t i = 0; i < rects_.size(); ++i) {
        KeptBox& box = boxes_[i];
        box.part = rects_[i];
        if (box.pixels.Width != box.part.Width() || box.pixels.Height != box.part.Height())
            box.pixels = TBitmap(box.part.Width(), box.part.Height());
        else
            std::fill(box.pixels.Pixels(), box.pixels.Pixels() + box.pixels.PixelCount(), 0u);
    }
}

void KeptPicture::IndexRows() {
    const std::size_t h = std::size_t(Height());
    rowInBox_.assign(h, 0);
    std::vector<std::uint8_t>& mixed = rowInBox_;  // 2 where a box's row holds another colour
    for (const KeptBox& box : boxes_)
        for (int y = box.part.Top; y < box.part.Bottom; ++y) {
            const std::uint32_t* p = box.pixels.Row(y - box.part.Top);
            const bool one = std::all_of(p, p + box.pixels.Width, [&](std::uint32_t v) { return v == rows_[y]; });
            mixed[std::size_t(y)] |= one ? 1 : 2;
        }
    mixedBefore_.assign(h + 1, 0);
    for (std::size_t y = 0; y < h; ++y) mixedBefore_[y + 1] = mixedBefore_[y] + (mixed[y] & 2 ? 1 : 0);

    // Each row's painted spans by stage, those that meet joined.
    std::sort(painted_.begin(), painted_.end(), [](const Painted& p, const Painted& q) {
        return p.y != q.y ? p.y < q.y : p.stage != q.stage ? p.stage < q.stage : p.x0 < q.x0;
    });
    std::size_t kept = 0;
    for (const Painted& p : painted_) {
        Painted& last = painted_[kept - (kept ? 1 : 0)];
        if (kept && last.y == p.y && last.stage == p.stage && p.x0 <= last.x1)
            last.x1 = std::max(last.x1, p.x1);
        else
            painted_[kept++] = p;
    }
    painted_.resize(kept);
    lastCoveringStage_ = -1;
    for (const Painted& p : painted_) lastCoveringStage_ = std::max(lastCoveringStage_, p.stage);
    paintedAt_.assign(h + 1, 0);
    for (const Painted& p : painted_) ++paintedAt_[std::size_t(p.y) + 1];
    for (std::size_t y = 0; y < h; ++y) paintedAt_[y + 1] += paintedAt_[y];
}

void KeptPicture::CopySpanAcrossBoxes(std::uint32_t* row, int y, int x0, int x1) const {
    const std::uint32_t colour = rows_[y];
    int x = x0;
    for (const KeptBox& box : boxes_) {
        const TRect& r = box.part;
        if (y < r.Top || y >= r.Bottom || r.Right <= x || r.Left >= x1) continue;
        const int a = std::max(x, r.Left), b = std::min(x1, r.Right);
        FillRun(row, x, a, colour);
        std::memcpy(row + a, box.pixels.Row(y - r.Top) + (a - r.Left), std::size_t(b - a) * sizeof(std::uint32_t));
        x = b;
    }
    FillRun(row, x, x1, colour);
}

void KeptPicture::CoverInBoxes(TBitmap& shown, const lumaris::platform::PixelSpan& span, int stage) const {
    const std::size_t y = std::size_t(span.y);
    for (std::uint32_t k = paintedAt_[y]; k < paintedAt_[y + 1]; ++k) {
        const Painted& p = painted_[k];
        const int a = std::max(span.x0, p.x0), b = std::min(span.x1, p.x1);
        if (p.stage >= stage && a < b) CopySpan(shown.Row(span.y), span.y, a, b);
    }
}

void KeptPicture::CopyAll(TBitmap& to) const {
    for (int y = 0; y < Height(); ++y) CopySpan(to.Row(y), y, 0, Width());
}

}  // namespace lumaris::saver
