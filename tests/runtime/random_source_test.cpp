/*
 * Checks that the seed alone fixes the sequence of draws: the first six are compared with known
 * values, one generator is seeded twice with the same number, and a long run of draws is held to
 * the range 0 to 32767.
 */
#include "runtime/random_source.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

std::vector<int> first_six(runtime::RandomSource& random) {
    std::vector<int> draws;
    for (int i = 0; i < 6; ++i)
        draws.push_back(random.next_random());
    return draws;
}

struct SeedCase {
    std::optional<std::uint32_t> seed;  // empty: never seeded
    std::vector<int> draws;
};

void PrintTo(const SeedCase& c, std::ostream* os) {
    *os << (c.seed ? std::to_string(*c.seed) : std::string("unseeded"));
}

class RandomSourceDraws : public testing::TestWithParam<SeedCase> {};

TEST_P(RandomSourceDraws, FollowTheSequenceOfTheSeed) {
    runtime::RandomSource random;
    if (GetParam().seed) random.seed_random(*GetParam().seed);
    EXPECT_EQ(first_six(random), GetParam().draws);
}

// A generator that was never seeded must draw as if seeded with 1. Seed 0 draws 0 first and then
// joins the sequence of seed 1 at its start, so its sixth draw, 11656, is the fifth of seed 1.
INSTANTIATE_TEST_SUITE_P(
    KnownSeeds, RandomSourceDraws,
    testing::Values(SeedCase{.seed = std::nullopt, .draws = {346, 130, 10982, 1090, 11656, 7117}},
                    SeedCase{.seed = 1u, .draws = {346, 130, 10982, 1090, 11656, 7117}},
                    SeedCase{.seed = 0u, .draws = {0, 346, 130, 10982, 1090, 11656}},
                    SeedCase{.seed = 4294967295u,
                             .draws = {32421, 561, 22046, 20874, 23292, 16195}}));

TEST(RandomSource, SeedingAgainRestartsTheSequence) {
    runtime::RandomSource random;
    random.seed_random(123456789u);
    const auto first = first_six(random);
    random.seed_random(123456789u);
    EXPECT_EQ(first_six(random), first);
}

TEST(RandomSource, DrawsStayWithinFifteenBits) {
    runtime::RandomSource random;
    random.seed_random(0xDEADBEEFu);
    for (int i = 0; i < 100000; ++i) {
        const int draw = random.next_random();
        ASSERT_GE(draw, 0);
        ASSERT_LE(draw, 32767);
    }
}

}  // namespace
