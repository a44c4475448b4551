// Frames drawn as the saver draws them: from a timer's handler, each into the
// buffer the picture's memory hands out, its changed parts then handed to
// the picture. A frame's colours and places follow its number.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/raster/picture_damage.h"
#include "platform/base/types.h"
#include "tests/conformance/cases.h"

namespace lumaris::conformance {

inline constexpr std::uint32_t kBackground = 0x203040;
inline constexpr int kSquare = 16;

// Frame n's square: its colour and where it lies (never on the last's).
std::uint32_t SquareColour(int n);
TRect SquareAt(int n);
TPoint Centre(const TRect& r);

void Fill(TBitmap& bitmap, const TRect& r, std::uint32_t pixel);
// Marks the rectangle's pixels in the damage.
void MarkRect(platform::TileDamage& damage, const TRect& r);

// Runs `frames` frames, one a timer tick, each handed its number (from 1);
// a frame's error ends the run. Fails when the loop
// did not draw them all in 10 s.
Outcome RunFrames(Probe& probe, int frames, const std::function<std::string(int n)>& frame);

}  // namespace lumaris::conformance
