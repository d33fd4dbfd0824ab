/*
 * Compares CRandom with known draws of the 1998 Mersenne Twister and checks what is built on them:
 * bounded numbers, the replacement of seed zero and seeding from the clock. The draws depend on
 * the seed and on how many came before, so each sequence test starts with its own generator.
 */
#include "game/CRandom.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Takes the generator by reference and so advances it: a second call goes on where the first
// ended.
std::vector<std::uint32_t> Draws(CRandom& random, int n) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < n; ++i)
        out.push_back(random.Next());
    return out;
}

// Values computed once with an independent script of the 1998 reference
// algorithm (multiplicative seeding, genrand with tempering).
TEST(CRandom, MatchesThe1998ReferenceDraws) {
    struct Case {
        std::uint32_t seed;
        std::vector<std::uint32_t> first8;
        // The generator works in blocks of 624 values, so indices 0 to 623 come from the first
        // block and index 624 opens the second.
        std::uint32_t draw624; // the first draw after the second regeneration
        std::uint32_t draw1000;
    };
    const Case cases[] = {
        {4357,
         {0xd13c8af5, 0xffc27482, 0x82a6958b, 0x21ac240a, 0x09110bba, 0xfe127bc0, 0xa02e7212, 0x10060698},
         0x8472d5cf,
         0x4e087da7},
        {12345,
         {0x9552f4dc, 0xfe5e3b80, 0x967fce7a, 0xdb83142d, 0xd31ecf0b, 0x47d3398a, 0xa5bbcd42, 0x61c5753f},
         0x3b40120b,
         0xc995efd8},
    };
    for (const Case& c : cases) {
        CRandom random(c.seed);
        const std::vector<std::uint32_t> draws = Draws(random, 1000);
        EXPECT_EQ(std::vector<std::uint32_t>(draws.begin(), draws.begin() + 8), c.first8) << c.seed;
        EXPECT_EQ(draws[624], c.draw624) << c.seed;
        EXPECT_EQ(draws[999], c.draw1000) << c.seed;
    }
}

// The first draw for this seed is 0x9552f4dc, about 0.583 of 2^32; times 30 that is 17.5, so the
// result is 17. A remainder by 30 would give 20.
TEST(CRandom, RandomBelowTakesTheHighHalfOfTheProduct) {
    CRandom random(12345);
    std::vector<std::uint32_t> got;
    for (int i = 0; i < 10; ++i)
        got.push_back(random.RandomBelow(30));
    EXPECT_EQ(got, (std::vector<std::uint32_t>{17, 29, 17, 25, 24, 8, 19, 11, 13, 26}));

    // The seed is fixed, so this loop gives the same outcome on each run. With n = 64 a value is
    // expected about 78 times in 5000 draws.
    for (const std::uint32_t n : {1u, 2u, 5u, 16u, 30u, 64u}) {
        std::vector<int> seen(n, 0);
        for (int i = 0; i < 5000; ++i) {
            const std::uint32_t v = random.RandomBelow(n);
            ASSERT_LT(v, n);
            ++seen[v];
        }
        for (std::uint32_t v = 0; v < n; ++v)
            EXPECT_GT(seen[v], 0) << "every value of 0.." << n - 1 << " comes up";
    }
}

TEST(CRandom, SeedZeroWouldDrawOnlyZerosAndBecomesTheDefaultSeed) {
    CRandom zero(0);
    CRandom byDefault(CRandom::DEFAULT_SEED);
    // 700 draws reach into the second block of 624, so the regenerated state is compared too.
    EXPECT_EQ(Draws(zero, 700), Draws(byDefault, 700));
}

TEST(CRandom, SeedsItselfFromTheClockOnFirstDraw) {
    CRandom random;
    EXPECT_FALSE(random.IsSeeded());
    random.Next();
    EXPECT_TRUE(random.IsSeeded());
    EXPECT_NE(CRandom::TimeSeed(), 0u);
    // Generators seeded at different times draw differently.
    const std::uint32_t first = CRandom::TimeSeed();
    std::uint32_t second = first;
    // Waits for the clock to move on, as two calls close together can return the same seed.
    while (second == first)
        second = CRandom::TimeSeed();
    CRandom a(first);
    CRandom b(second);
    EXPECT_NE(Draws(a, 4), Draws(b, 4));
}

} // namespace
