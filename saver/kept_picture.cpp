/*
 * Resets the kept picture for a new drawing and expands it, row by row, into a full bitmap. Every
 * row's colour and box pixel starts from the state Reset leaves, so it has to run before anything
 * is drawn through the canvas.
 */
#include "saver/kept_picture.h"

#include <algorithm>

namespace lumaris::saver {

void KeptPicture::Reset(int width, int height, const TRect& box) {
    rows_.Resize(width, height);
    int boxWidth = std::max(box.Width(), 0), boxHeight = std::max(box.Height(), 0);
    if (boxWidth == 0 || boxHeight == 0) boxWidth = boxHeight = 0;
    if (box_.Width != boxWidth || box_.Height != boxHeight) box_ = TBitmap(boxWidth, boxHeight);
    std::fill(box_.Pixels(), box_.Pixels() + box_.PixelCount(), 0u);
    origin_ = TPoint{box.Left, box.Top};
    // Only this part is clipped, not the origin: a box from -10 to 30 covers columns 0 to 30, and
    // column 0 reads its pixel 10.
    part_ = Rect(std::clamp(box.Left, 0, rows_.Width()), std::clamp(box.Top, 0, rows_.Height()),
                 std::clamp(box.Left + boxWidth, 0, rows_.Width()), std::clamp(box.Top + boxHeight, 0, rows_.Height()));
    if (part_.Left >= part_.Right || part_.Top >= part_.Bottom) part_ = TRect{};
    canvas_.ResetState();
    canvas_.SetOrigin(origin_);
    canvas_.SetClip(Rect(0, 0, rows_.Width(), rows_.Height()));
    canvas_.SetRowColours(&rows_);
}

void KeptPicture::CopyAll(TBitmap& to) const {
    for (int y = 0; y < Height(); ++y) CopySpan(to.Row(y), y, 0, Width());
}

}  // namespace lumaris::saver
