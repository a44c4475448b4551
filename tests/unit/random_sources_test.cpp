// The quick ways of drawing against the plain ones they stand for: the same
// values from the same states, the sources left in the same state.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "scene/random_sources.h"

namespace {

namespace rs = lumaris::scene;
using rs::integer_source::Divisor;

// Remainders by a divisor fixed in advance against `%`, for every kind of
// divisor (small, powers of two and their neighbours, large, negative, the
// largest magnitudes) and the draws where a remainder turns over.
TEST(Divisor, GivesThePlainRemainderForEveryDivisorAndDraw) {
    std::vector<std::int32_t> divisors;
    for (std::int32_t n = 1; n <= 1500; ++n) divisors.insert(divisors.end(), {n, -n});
    for (int bit = 11; bit <= 30; ++bit)
        for (const std::int32_t n : {(1 << bit) - 1, 1 << bit, (1 << bit) + 1})
            divisors.insert(divisors.end(), {n, -n});
    for (const std::int32_t n : {65521, 999983, 46341, 1000000007, 1431655765, 2147483647})
        divisors.insert(divisors.end(), {n, -n});
    divisors.push_back(std::numeric_limits<std::int32_t>::min());

    constexpr std::uint32_t kLargest = 0x7FFFFFFFu;  // the largest 31-bit draw
    std::uint64_t mix = 0x243F6A8885A308D3ull;
    for (const std::int32_t n : divisors) {
        const Divisor divisor(n);
        const std::uint32_t m = n < 0 ? 0u - std::uint32_t(n) : std::uint32_t(n);
        std::vector<std::uint32_t> draws = {0,
                                            1,
                                            2,
                                            m - 1,
                                            m,
                                            m + 1,
                                            kLargest,
                                            kLargest - 1,
                                            kLargest - m,
                                            kLargest / m * m,
                                            kLargest / m * m - 1,
                                            kLargest / 2 / m * m};
        for (int i = 0; i < 300; ++i) {
            mix = mix * 6364136223846793005ull + 1442695040888963407ull;
            draws.push_back(std::uint32_t(mix >> 33));
        }
        for (const std::uint32_t r : draws) {
            if (r > kLargest) continue;  // m - 1 and such for m = 2^31
            ASSERT_EQ(divisor.Below(r), std::int32_t(r % m)) << "n " << n << ", draw " << r;
        }
    }
}

// The integer source held in a register draws what RandomInt draws, also
// through divisors fixed in advance, and hands back the state RandomInt
// would have reached.
TEST(LocalIntegerSource, DrawsWhatRandomIntDraws) {
    for (const std::int32_t n : {3, 2, 1, 0, -3, 36, 1000, 2147483647, -2147483647 - 1}) {
        rs::ResetIntegerSource();
        std::vector<std::int32_t> plain;
        for (int i = 0; i < 1000; ++i) plain.push_back(rs::RandomInt(n));
        const std::int32_t next = rs::RandomInt(1 << 30);

        rs::ResetIntegerSource();
        {
            rs::LocalIntegerSource local;
            const Divisor divisor(n);
            for (int i = 0; i < 1000; i += 2) {
                ASSERT_EQ(local.RandomInt(divisor), plain[std::size_t(i)]) << n << " " << i;
                ASSERT_EQ(local.RandomInt(n), plain[std::size_t(i) + 1]) << n << " " << i;
            }
        }
        EXPECT_EQ(rs::RandomInt(1 << 30), next) << n;
    }
}

struct GaussCase {
    long double mean, sd;
};

// The spreads the scene uses, results that land on whole numbers (sd 0), and
// results so close to a large whole number that double precision rounds
// them onto it.
const GaussCase kGaussCases[] = {{87, 250}, {-300, 140},   {960, 320},    {7, 0},
                                 {0, 0.5L}, {32767, 3e4L}, {1e8L, 1e-8L}, {-1e8L, 1e-8L}};

// TruncToInt(GaussRandom(c)) `count` times from the real source's state
// `seed`, and the value the source gives next.
std::vector<std::int32_t> PlainDeviates(const GaussCase& c, std::uint64_t seed, std::int32_t count, double& next) {
    rs::SeedRealSource(seed);
    std::vector<std::int32_t> out;
    for (std::int32_t i = 0; i < count; ++i) out.push_back(rs::TruncToInt(rs::GaussRandom(c.mean, c.sd)));
    next = rs::NextUniform();
    return out;
}

void ExpectTheSameDeviates(const GaussCase& c, std::uint64_t seed, std::int32_t count) {
    double next = 0;
    const std::vector<std::int32_t> plain = PlainDeviates(c, seed, count, next);
    std::vector<std::int32_t> quick(std::size_t(count) + 1, -12345);
    rs::SeedRealSource(seed);
    rs::TruncatedGausses(c.mean, c.sd, quick.data(), count);
    EXPECT_EQ(quick.back(), -12345) << "written past the end";
    quick.pop_back();
    EXPECT_EQ(quick, plain) << double(c.mean) << " " << double(c.sd) << " seed " << seed;
    EXPECT_EQ(rs::NextUniform(), next) << double(c.mean) << " seed " << seed;
}

// Runs of deviates in one call against the plain ones, one by one, for runs
// of the lengths a chunk of glints takes.
TEST(TruncatedGausses, EqualTheTruncatedExtendedPrecisionDeviatesInARow) {
    for (const GaussCase& c : kGaussCases)
        for (std::uint64_t seed = 100; seed < 112; ++seed)
            for (const std::int32_t count : {0, 1, 2, 7, 73, 512}) ExpectTheSameDeviates(c, seed, count);
}

// States whose first point lies just inside the unit circle (within 2^-20 of
// it, where double precision does not decide), found among many seeds: the
// deviate drawn there and those after it are the plain ones.
TEST(TruncatedGausses, EqualThePlainOnesWhereThePointLiesNearTheCircle) {
    std::vector<std::uint64_t> nearCircle;
    for (std::uint64_t seed = 0; seed < (1u << 23); ++seed) {
        rs::SeedRealSource(seed);
        const double u1 = 2.0 * rs::NextUniform() - 1.0, u2 = 2.0 * rs::NextUniform() - 1.0;
        const long double e1 = u1, e2 = u2, s = e1 * e1 + e2 * e2;
        if (s < 1.0L && s > 1.0L - 0x1p-20L) nearCircle.push_back(seed);
    }
    ASSERT_FALSE(nearCircle.empty());
    for (const std::uint64_t seed : nearCircle)
        for (const GaussCase& c : kGaussCases) {
            ExpectTheSameDeviates(c, seed, 3);
            double next = 0;
            const std::int32_t plain = PlainDeviates(c, seed, 1, next)[0];
            rs::SeedRealSource(seed);
            EXPECT_EQ(rs::TruncatedGauss(c.mean, c.sd), plain) << seed;
        }
}

}  // namespace
