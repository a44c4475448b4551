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

// Which stage paints each pixel of a box, from the box canvas's log.
class KeptPicture::Record final : public lumaris::scene::StageWatch {
public:
    Record(KeptPicture& kept, KeptBox& box) : kept_(kept), box_(box) {}
    void BeforeStage(int index) override {
        Close();
        stage_ = index;
    }
    void Close() {
        const bool read =
            stage_ >= 0 && std::size_t(stage_) < kept_.readStages_.size() && kept_.readStages_[std::size_t(stage_)];
        // A stage that reads what lies under it covers nothing of its own accord.
        if (stage_ >= 0 && !read) {
            const TRect& r = box_.part;
            const auto mark = std::uint8_t(std::min(stage_ + 1, 255));
            for (const auto& s : kept_.spans_.Spans()) {
                std::uint8_t* row = box_.paintedBy.data() + std::size_t(s.y - r.Top) * std::size_t(r.Width());
                std::memset(row + (s.x0 - r.Left), mark, std::size_t(s.x1 - s.x0));
            }
        }
        kept_.spans_.Clear();
    }

private:
    KeptPicture& kept_;
    KeptBox& box_;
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
    for (KeptBox& box : boxes_) {
        const TPoint origin{box.part.Left, box.part.Top};
        TCanvas canvas(&box.pixels);
        canvas.SetOrigin(origin);
        canvas.SetClip(picture);
        spans_.Clear();
        canvas.SetSpanLog(&spans_);
        Record record(*this, box);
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
        box.paintedBy.assign(box.pixels.PixelCount(), 0);
    }
}

void KeptPicture::IndexRows() {
    oneBox_ = boxes_.size() == 1 ? &boxes_[0] : nullptr;
    const std::size_t h = std::size_t(Height());
    rowInBox_.assign(h, 0);
    std::vector<std::uint8_t>& mixed = rowInBox_;  // 2 where a box's row holds another colour
    for (const KeptBox& box : boxes_)
        for (int y = box.part.Top; y < box.part.Bottom; ++y) {
            const std::uint32_t* p = box.pixels.Row(y - box.part.Top);
            const bool one = std::all_of(p, p + box.pixels.Width, [&](std::uint32_t v) { return v == rows_[y]; });
            mixed[std::size_t(y)] |= one ? 1 : 2;
        }
    lastCoveringStage_ = -1;
    for (const KeptBox& box : boxes_)
        for (const std::uint8_t by : box.paintedBy) lastCoveringStage_ = std::max(lastCoveringStage_, int(by) - 1);
    mixedBefore_.assign(h + 1, 0);
    for (std::size_t y = 0; y < h; ++y) mixedBefore_[y + 1] = mixedBefore_[y] + (mixed[y] & 2 ? 1 : 0);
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
    const int y = span.y;
    for (const KeptBox& box : boxes_) {
        const TRect& r = box.part;
        if (y < r.Top || y >= r.Bottom || r.Right <= span.x0 || r.Left >= span.x1) continue;
        const std::uint8_t* by = box.paintedBy.data() + std::size_t(y - r.Top) * std::size_t(r.Width());
        const int end = std::min(span.x1, r.Right) - r.Left;
        // The runs of pixels a kept part of `stage` or later paints.
        for (int x = std::max(span.x0, r.Left) - r.Left; x < end;) {
            if (by[x] <= stage) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < end && by[x] > stage) ++x;
            CopySpan(shown.Row(y), y, r.Left + from, r.Left + x);
        }
    }
}

void KeptPicture::CopyAll(TBitmap& to) const {
    // A band's rows after its first are block copies of the row above.
    const std::size_t bytes = std::size_t(Width()) * sizeof(std::uint32_t);
    for (int y = 0; y < Height(); ++y) {
        if (y > 0 && !rowInBox_[std::size_t(y)] && !rowInBox_[std::size_t(y) - 1] && rows_[y] == rows_[y - 1])
            std::memcpy(to.Row(y), to.Row(y - 1), bytes);
        else
            CopySpan(to.Row(y), y, 0, Width());
    }
}

}  // namespace lumaris::saver
