// Exact unsigned 128-bit products and quotients for the few rasteriser
// formulas whose intermediates outgrow 64 bits (huge coordinates), in plain
// C++ so that every target computes the same pixels.
#pragma once

#include <cstdint>

namespace lumaris::platform {

struct U128 {
    std::uint64_t hi = 0, lo = 0;
};

constexpr U128 Multiply(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t aLo = a & 0xFFFFFFFFu, aHi = a >> 32, bLo = b & 0xFFFFFFFFu, bHi = b >> 32;
    const std::uint64_t ll = aLo * bLo, lh = aLo * bHi, hl = aHi * bLo, hh = aHi * bHi;
    const std::uint64_t mid = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
    return U128{hh + (lh >> 32) + (hl >> 32) + (mid >> 32), (mid << 32) | (ll & 0xFFFFFFFFu)};
}

constexpr U128 Add(U128 a, std::uint64_t b) {
    const std::uint64_t lo = a.lo + b;
    return U128{a.hi + (lo < a.lo ? 1u : 0u), lo};
}

// floor(n / d) for d > 0, when the quotient fits in 64 bits.
constexpr std::uint64_t Divide(U128 n, std::uint64_t d) {
    std::uint64_t quotient = 0, rest = 0;
    for (int bit = 127; bit >= 0; --bit) {
        const bool carry = rest >> 63;  // the shifted remainder has 65 bits
        rest = (rest << 1) | ((bit >= 64 ? n.hi >> (bit - 64) : n.lo >> bit) & 1u);
        if (carry || rest >= d) {
            rest -= d;
            if (bit < 64) quotient |= std::uint64_t(1) << bit;
        }
    }
    return quotient;
}

}  // namespace lumaris::platform
