// A picture's pixels in the memory its backend shows them from, and the
// showing itself. A backend makes one for each picture it can show on its
// own; the picture owns it (as its bitmap's memory) and hands a frame's
// changed parts straight to it, with no way back through the form. A target
// that alternates between display buffers hands out the one to draw a frame
// into (PixelMemory::NextFrameBuffer).
#pragma once

#include <vector>

#include "platform/raster/bitmap.h"
#include "platform/raster/picture_damage.h"
#include "platform/base/types.h"

class TImage;

namespace lumaris::platform {

class PresentTarget : public PixelMemory {
public:
    explicit PresentTarget(const TImage& picture) : picture_(picture) {}
    // Shows these rectangles of the picture where it stands (nullptr: all of it).
    virtual void Present(const std::vector<TRect>* parts) = 0;
    // How the target takes a frame's changed parts.
    virtual PartShape ShapeOfParts() const { return kSquaresOfTiles; }

protected:
    // Where the picture stands in its form's window and how much of it shows
    // there; false when nothing of it does.
    bool Placement(int& left, int& top, int& width, int& height) const;
    const TImage& Picture() const { return picture_; }

private:
    const TImage& picture_;
};

}  // namespace lumaris::platform
