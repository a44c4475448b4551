#include "scene/random_sources.h"

#include <cmath>
#include <limits>

#include "platform/winapi.h"

namespace lumaris::scene {
namespace {

// SplitMix64 (Vigna) for the real source.
std::uint64_t g_realState = 0;

std::uint64_t NextSplitMix64() {
    std::uint64_t z = (g_realState += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

}  // namespace

void SeedRealSource(std::uint64_t seed) { g_realState = seed; }

void SeedRealSourceFromSystemTime() {
    SYSTEMTIME st{};
    GetSystemTime(&st);
    SeedRealSource(((std::uint64_t(st.wHour) * 60 + st.wMinute) * 60 + st.wSecond) * 1000 + st.wMilliseconds);
}

double NextUniform() { return double(NextSplitMix64() >> 11) * 0x1.0p-53; }

namespace {

// The polar method's point: u1 and s = u1^2 + u2^2 in (0, 1).
struct PolarPoint {
    long double u1, s;
};

PolarPoint DrawPolarPoint() {
    long double u1, u2, s;
    // s = 0 is redrawn too: ln 0 / 0 has no value.
    do {
        u1 = 2.0L * NextUniform() - 1.0L;
        u2 = 2.0L * NextUniform() - 1.0L;
        s = u1 * u1 + u2 * u2;
    } while (s >= 1.0L || s == 0.0L);
    return PolarPoint{u1, s};
}

long double Deviate(long double mean, long double sd, const PolarPoint& p) {
    return mean + sd * p.u1 * std::sqrt(-2.0L * std::log(p.s) / p.s);
}

// The same point from the same draws, in double precision. u1 and u2 are
// exact there (multiples of 2^-53 inside (-1, 1)); s is within 2^-52 of the
// extended s, so it is tested against 1 in extended precision only that close.
struct QuickPoint {
    double u1, u2, s;
    PolarPoint Extended() const {
        const long double e1 = u1, e2 = u2;
        return PolarPoint{e1, e1 * e1 + e2 * e2};
    }
};

QuickPoint DrawQuickPoint() {
    for (;;) {
        QuickPoint p;
        p.u1 = 2.0 * NextUniform() - 1.0;
        p.u2 = 2.0 * NextUniform() - 1.0;
        p.s = p.u1 * p.u1 + p.u2 * p.u2;
        if (std::fabs(p.s - 1.0) <= 0x1p-48) {
            const long double s = p.Extended().s;
            if (s < 1.0L) return p;
            continue;
        }
        // s = 0 only where u1 = u2 = 0, in either precision.
        if (p.s < 1.0 && p.s != 0.0) return p;
    }
}

}  // namespace

long double GaussRandom(long double mean, long double sd) { return Deviate(mean, sd, DrawPolarPoint()); }

std::int32_t TruncatedGauss(long double mean, long double sd) {
    const QuickPoint p = DrawQuickPoint();
    const double term = double(sd) * p.u1 * std::sqrt(-2.0 * std::log(p.s) / p.s);
    const double v = double(mean) + term;
    // Both results lie within 1e-15 of the exact value relative to the
    // magnitudes summed; 1e-9 of them keeps far from any integer boundary.
    const double margin = 1e-9 * (1.0 + std::fabs(double(mean)) + std::fabs(term));
    // Truncation jumps only at integers other than 0: where it gives the same
    // at both ends of the margin, none lies within it.
    if (std::fabs(v) < 2e9 && std::int32_t(v - margin) == std::int32_t(v + margin)) return std::int32_t(v);
    return TruncToInt(Deviate(mean, sd, p.Extended()));
}

std::int32_t TruncToInt(long double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0L) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0L) return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(value);
}

}  // namespace lumaris::scene
