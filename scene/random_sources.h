// The scene's two random sources: an integer source that starts from the same
// state in every run, and a uniform real source seeded from the clock, used
// only by GaussRandom.
#pragma once

#include <cstdint>

namespace lumaris::scene {

// 0 for n = 0 without drawing; else the next 31-bit draw r mod n (truncating),
// so in [0, |n|).
std::int32_t RandomInt(std::int32_t n);
// A 15-bit value (0..32767) from the integer source.
std::int32_t Random15();
// A normal deviate by the polar method from the real source.
long double GaussRandom(long double mean, long double sd);

// Back to the fixed start state of every run.
void ResetIntegerSource();
void SeedRealSource(std::uint64_t seed);
// ((hour * 60 + minute) * 60 + second) * 1000 + milliseconds of the UTC time.
void SeedRealSourceFromSystemTime();
// Next value of the real source, in [0, 1).
double NextUniform();

// Truncates toward zero into int32, saturating where the value does not fit
// (NaN gives 0), so no conversion is ever undefined.
std::int32_t TruncToInt(long double value);

}  // namespace lumaris::scene
