#include "scene/random_sources.h"

#include <cmath>
#include <limits>
#include <optional>

#include "platform/base/winapi.h"

namespace lumaris::scene {
namespace {

// SplitMix64 (Vigna) for the real source.
std::uint64_t g_realState = 0;

inline std::uint64_t NextSplitMix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// The next value in [0, 1) of the source whose state is `state`.
inline double UniformOf(std::uint64_t& state) { return double(NextSplitMix64(state) >> 11) * 0x1.0p-53; }

}  // namespace

void SeedRealSource(std::uint64_t seed) { g_realState = seed; }

void SeedRealSourceFromSystemTime() {
    SYSTEMTIME st{};
    GetSystemTime(&st);
    SeedRealSource(((std::uint64_t(st.wHour) * 60 + st.wMinute) * 60 + st.wSecond) * 1000 + st.wMilliseconds);
}

double NextUniform() { return UniformOf(g_realState); }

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

// The point of u1 and u2 (doubles, as 2U - 1 gives them exactly) in extended
// precision, as DrawPolarPoint works it out.
PolarPoint ExtendedPoint(double u1, double u2) {
    const long double e1 = u1, e2 = u2;
    return PolarPoint{e1, e1 * e1 + e2 * e2};
}

// TruncToInt(Deviate(...)) at the point (u1, u2), or nothing where the
// point lies outside the unit circle; for the rare points the double
// precision path leaves.
[[gnu::noinline]] std::optional<std::int32_t> ExtendedTruncated(long double mean, long double sd, double u1,
                                                                double u2) {
    const PolarPoint p = ExtendedPoint(u1, u2);
    if (p.s >= 1.0L) return std::nullopt;
    return TruncToInt(Deviate(mean, sd, p));
}

// Points whose s in double precision lies below this are worked out in
// double precision (see TruncatedGausses).
constexpr double kQuickBelow = 1.0 - 0x1p-20;

}  // namespace

long double GaussRandom(long double mean, long double sd) { return Deviate(mean, sd, DrawPolarPoint()); }

// The draws are those of DrawPolarPoint, and u1 and u2 are exact in double
// precision (multiples of 2^-53 inside [-1, 1)): a point is the same point in
// either precision; only s and what follows are rounded differently.
// - Where s < 1 - 2^-20 in double precision, the extended s is below 1 too
//   (they lie within 2^-51 of each other), and the deviate is worked out in
//   double precision. Each of its operations errs by a few 2^-53 relatively
//   at most (libm's log within two ulps), except ln s: the rounding of s,
//   up to 2^-52 absolutely, against |ln s| >= 1 - s > 2^-20, is 2^-32
//   relatively, halved by the root. So the term errs by less than 1.2e-10,
//   the result by less than 1.3e-10 of |mean| + |term|, against the extended
//   one (itself within 2e-13 of the exact value the same way).
// - That is well inside the margin of 1e-9 (1 + |mean| + |term|): where no
//   integer but 0 lies within it (the only places where truncation jumps),
//   both results truncate to the same integer.
// - Elsewhere, and where s lies closer to 1, the extended path decides.
// This holds as well where double expressions are evaluated in extended
// precision (x87): every operation errs less, or by one more rounding.
void TruncatedGausses(long double mean, long double sd, std::int32_t* out, std::int32_t n) {
    const double m = double(mean), d = double(sd);
    std::uint64_t state = g_realState;
    for (std::int32_t i = 0; i < n; ++i) {
        for (;;) {
            const double u1 = 2.0 * UniformOf(state) - 1.0;
            const double u2 = 2.0 * UniformOf(state) - 1.0;
            const double s = u1 * u1 + u2 * u2;
            if (s >= kQuickBelow) [[unlikely]] {
                // Well above 1 in double precision is above it in extended.
                if (s > 1.0 + 0x1p-48) continue;
                if (const auto v = ExtendedTruncated(mean, sd, u1, u2)) {
                    out[i] = *v;
                    break;
                }
                continue;
            }
            // s = 0 only where u1 = u2 = 0, in either precision.
            if (s == 0.0) [[unlikely]]
                continue;
            const double term = d * u1 * std::sqrt(-2.0 * std::log(s) / s);
            const double v = m + term;
            const double margin = 1e-9 * (1.0 + std::fabs(m) + std::fabs(term));
            // Truncation is monotonic: the same at both ends of the margin, it
            // is the same all through it. Both ends fit in int32 (NaN fails).
            if (std::fabs(v) + margin < 2e9 && std::int32_t(v - margin) == std::int32_t(v + margin)) [[likely]]
                out[i] = std::int32_t(v);
            else
                out[i] = *ExtendedTruncated(mean, sd, u1, u2);  // inside the circle, as above
            break;
        }
    }
    g_realState = state;
}

std::int32_t TruncatedGauss(long double mean, long double sd) {
    std::int32_t v;
    TruncatedGausses(mean, sd, &v, 1);
    return v;
}

std::int32_t TruncToInt(long double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0L) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0L) return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(value);
}

}  // namespace lumaris::scene
