// A picture scaled to another size by the area each new pixel covers: every
// channel is the average of the old pixels under it, weighted by how much of
// each it covers. Up by a whole factor that is the old pixel repeated; down
// by a whole factor, the mean of a square of them.
#pragma once

#include "platform/raster/bitmap.h"

namespace lumaris::tools {

TBitmap AreaScaled(const TBitmap& source, int width, int height);

}  // namespace lumaris::tools
