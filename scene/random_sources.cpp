#include "scene/random_sources.h"

#include <cmath>
#include <limits>

#include "platform/winapi.h"

namespace lumaris::scene {
namespace {

// PCG32 (O'Neill), XSH-RR output, from a fixed state.
constexpr std::uint64_t kPcgStart = 0x853c49e6748fea9bULL;
constexpr std::uint64_t kPcgIncrement = 0xda3e39cb94b95bdbULL;
std::uint64_t g_pcgState = kPcgStart;

std::uint32_t NextPcg32() {
    const std::uint64_t old = g_pcgState;
    g_pcgState = old * 6364136223846793005ULL + kPcgIncrement;
    const auto xorshifted = std::uint32_t(((old >> 18u) ^ old) >> 27u);
    const auto rot = std::uint32_t(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

std::int32_t NextRaw31() { return std::int32_t(NextPcg32() >> 1); }

// SplitMix64 (Vigna) for the real source.
std::uint64_t g_realState = 0;

std::uint64_t NextSplitMix64() {
    std::uint64_t z = (g_realState += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

}  // namespace

std::int32_t RandomInt(std::int32_t n) {
    if (n == 0) return 0;
    // r >= 0, so r % n never overflows, even for n = INT32_MIN.
    return NextRaw31() % n;
}

std::int32_t Random15() { return NextRaw31() >> 16; }

void ResetIntegerSource() { g_pcgState = kPcgStart; }

void SeedRealSource(std::uint64_t seed) { g_realState = seed; }

void SeedRealSourceFromSystemTime() {
    SYSTEMTIME st{};
    GetSystemTime(&st);
    SeedRealSource(((std::uint64_t(st.wHour) * 60 + st.wMinute) * 60 + st.wSecond) * 1000 + st.wMilliseconds);
}

double NextUniform() { return double(NextSplitMix64() >> 11) * 0x1.0p-53; }

long double GaussRandom(long double mean, long double sd) {
    long double u1, u2, s;
    // s = 0 is redrawn too: ln 0 / 0 has no value.
    do {
        u1 = 2.0L * NextUniform() - 1.0L;
        u2 = 2.0L * NextUniform() - 1.0L;
        s = u1 * u1 + u2 * u2;
    } while (s >= 1.0L || s == 0.0L);
    return mean + sd * u1 * std::sqrt(-2.0L * std::log(s) / s);
}

std::int32_t TruncToInt(long double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0L) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0L) return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(value);
}

}  // namespace lumaris::scene
