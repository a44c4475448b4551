// The pictures a form's window shows itself (images placed on the form), and
// the background around them, for the backends that present them.
#pragma once

#include <functional>
#include <optional>

#include "platform/raster/bitmap.h"
#include "platform/base/types.h"

class TForm;
class TImage;

namespace lumaris::platform {

struct ShownPicture {
    const TImage& image;
    const TBitmap& bitmap;
    // The part that shows: the bitmap's top-left width x height at (left, top).
    int left, top, width, height;
};

// A visible picture with pixels, as its form's window shows it; nullopt: it
// shows nothing.
std::optional<ShownPicture> ShownPictureOf(const TImage& image);
// Each visible picture on the form that has pixels, in child order (for
// repainting the whole window).
void ForEachShownPicture(const TForm& form, const std::function<void(const ShownPicture&)>& show);

// The parts of a width x height client area that no picture from its origin
// covers, to be filled with the form's colour: painting the background under
// a picture first would flicker on every frame. Returns how many (0 to 2).
int UncoveredBackground(const TForm& form, int width, int height, TRect out[2]);

}  // namespace lumaris::platform
