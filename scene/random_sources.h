// The scene's two random sources: an integer source that starts from the same
// state in every run, and a uniform real source seeded from the clock, used
// only by GaussRandom.
#pragma once

#include <cstdint>

namespace lumaris::scene {

// The integer source is inline: most draws are modulo a constant (2, 3, 6,
// 10), which then compiles to a multiply instead of a division.
namespace integer_source {

// PCG32 (O'Neill), XSH-RR output, from a fixed state.
constexpr std::uint64_t kStart = 0x853c49e6748fea9bULL;
constexpr std::uint64_t kIncrement = 0xda3e39cb94b95bdbULL;
inline std::uint64_t state = kStart;

// One step of the generator whose state is `s`.
inline std::uint32_t Step(std::uint64_t& s) {
    const std::uint64_t old = s;
    s = old * 6364136223846793005ULL + kIncrement;
    const auto xorshifted = std::uint32_t(((old >> 18u) ^ old) >> 27u);
    const auto rot = std::uint32_t(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

inline std::uint32_t Next32() { return Step(state); }

inline std::int32_t Next31() { return std::int32_t(Next32() >> 1); }

// r mod n for a 31-bit draw r and n != 0, truncating, so in [0, |n|). As
// r >= 0 this is the unsigned remainder by |n| (2^31 for INT32_MIN), which
// needs no sign fix-up.
inline std::int32_t Below(std::uint32_t r31, std::int32_t n) {
    const std::uint32_t m = n < 0 ? 0u - std::uint32_t(n) : std::uint32_t(n);
    return std::int32_t(r31 % m);
}

// Below(r31, n) for every 31-bit draw r31 with n fixed over many draws, by
// two multiplies instead of a division where the target has a 64 x 64 -> 128
// bit multiply (Lemire, Kaser and Kurz's direct remainder), else by `%`.
// With m = |n| <= 2^31, c = ceil(2^64 / m), c m = 2^64 + e (0 <= e < m) and
// r31 = q m + r: c r31 = q e + c r mod 2^64, and q e + c r < 2^64 because
// (q + 1) e < r31 + m < 2^32 <= c, so that L = (c r31) mod 2^64 = q e + c r;
// then L m / 2^64 = r + e r31 / 2^64 with e r31 < 2^62, whose floor is r.
// For m = 1, c wraps to 0 and gives 0.
class Divisor {
public:
    explicit Divisor(std::int32_t n)
        : n_(n), m_(n < 0 ? 0u - std::uint32_t(n) : std::uint32_t(n)), c_(m_ ? ~std::uint64_t(0) / m_ + 1 : 0) {}

    std::int32_t Value() const { return n_; }

    std::int32_t Below(std::uint32_t r31) const {
#if defined(__SIZEOF_INT128__)
        __extension__ typedef unsigned __int128 Wide;
        return std::int32_t(std::uint64_t((Wide(c_ * r31) * m_) >> 64));
#else
        return std::int32_t(r31 % m_);
#endif
    }

private:
    std::int32_t n_;
    std::uint32_t m_;
    std::uint64_t c_;
};

}  // namespace integer_source

// 0 for n = 0 without drawing; else the next 31-bit draw r mod n (truncating),
// so in [0, |n|).
inline std::int32_t RandomInt(std::int32_t n) {
    if (n == 0) return 0;
    return integer_source::Below(integer_source::Next32() >> 1, n);
}

// The integer source held in a register through a loop that draws many
// numbers and calls nothing that draws from it: the same numbers as
// RandomInt, the state handed back when it goes out of scope.
class LocalIntegerSource {
public:
    LocalIntegerSource() : state_(integer_source::state) {}
    ~LocalIntegerSource() { integer_source::state = state_; }
    LocalIntegerSource(const LocalIntegerSource&) = delete;
    LocalIntegerSource& operator=(const LocalIntegerSource&) = delete;

    std::int32_t RandomInt(std::int32_t n) {
        if (n == 0) return 0;
        return integer_source::Below(integer_source::Step(state_) >> 1, n);
    }
    std::int32_t RandomInt(const integer_source::Divisor& n) {
        if (n.Value() == 0) return 0;
        return n.Below(integer_source::Step(state_) >> 1);
    }

private:
    std::uint64_t state_;
};
// A 15-bit value (0..32767) from the integer source.
inline std::int32_t Random15() { return integer_source::Next31() >> 16; }
// A normal deviate by the polar method from the real source.
long double GaussRandom(long double mean, long double sd);
// TruncToInt(GaussRandom(mean, sd)), the same draws and the same result,
// mostly without extended precision: the point and the result are worked out
// in double precision and taken where they lie clearly away from a boundary
// (the point more than 2^-20 inside the unit circle, the result farther from
// an integer than the margin, which bounds the error about eight times
// over); else as GaussRandom does.
std::int32_t TruncatedGauss(long double mean, long double sd);
// The results of n calls of TruncatedGauss(mean, sd) in a row, into
// out[0, n): the same draws, in one loop.
void TruncatedGausses(long double mean, long double sd, std::int32_t* out, std::int32_t n);

// Back to the fixed start state of every run.
inline void ResetIntegerSource() { integer_source::state = integer_source::kStart; }
void SeedRealSource(std::uint64_t seed);
// ((hour * 60 + minute) * 60 + second) * 1000 + milliseconds of the UTC time.
void SeedRealSourceFromSystemTime();
// Next value of the real source, in [0, 1).
double NextUniform();

// Truncates toward zero into int32, saturating where the value does not fit
// (NaN gives 0), so no conversion is ever undefined.
std::int32_t TruncToInt(long double value);

}  // namespace lumaris::scene
