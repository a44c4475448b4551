#include "platform/model/form_pictures.h"

#include <algorithm>

#include "platform/model/form.h"
#include "platform/model/image.h"
#include "platform/seams/present_target.h"

namespace lumaris::platform {

std::optional<ShownPicture> ShownPictureOf(const TImage& image) {
    if (!image.Visible() || !image.Picture()) return std::nullopt;
    const TBitmap& bitmap = *image.Picture();
    const int w = std::min(bitmap.Width, image.Width()), h = std::min(bitmap.Height, image.Height());
    if (w <= 0 || h <= 0) return std::nullopt;
    return ShownPicture{image, bitmap, image.Left(), image.Top(), w, h};
}

void ForEachShownPicture(const TForm& form, const std::function<void(const ShownPicture&)>& show) {
    for (TControl* child : form.Controls()) {
        const TImage* image = child->AsImage();
        if (!image) continue;
        if (const auto shown = ShownPictureOf(*image)) show(*shown);
    }
}

bool PresentTarget::Placement(int& left, int& top, int& width, int& height) const {
    const auto shown = ShownPictureOf(picture_);
    if (!shown) return false;
    left = shown->left;
    top = shown->top;
    width = shown->width;
    height = shown->height;
    return true;
}

int UncoveredBackground(const TForm& form, int width, int height, TRect out[2]) {
    int coveredW = 0, coveredH = 0;
    ForEachShownPicture(form, [&](const ShownPicture& p) {
        if (p.left > 0 || p.top > 0) return;
        coveredW = std::max(coveredW, p.left + p.width);
        coveredH = std::max(coveredH, p.top + p.height);
    });
    int n = 0;
    if (coveredW < width) out[n++] = Rect(coveredW, 0, width, height);
    if (coveredH < height && coveredW > 0) out[n++] = Rect(0, coveredH, std::min(coveredW, width), height);
    return n;
}

}  // namespace lumaris::platform
