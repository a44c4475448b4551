#pragma once

#include <string>

class TBitmap;

namespace lumaris::tools {

enum class PngChannels { Rgb, Rgba };

// Writes the bitmap as an 8-bit RGB PNG, or RGBA with every pixel opaque;
// false (with a reason) on failure.
bool WritePng(const TBitmap& bitmap, const std::string& path, std::string& error,
              PngChannels channels = PngChannels::Rgb);

}  // namespace lumaris::tools
