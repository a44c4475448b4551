#pragma once

#include <string>

class TBitmap;

namespace lumaris::tools {

// Writes the bitmap as an 8-bit RGB PNG; false (with a reason) on failure.
bool WritePng(const TBitmap& bitmap, const std::string& path, std::string& error);

}  // namespace lumaris::tools
