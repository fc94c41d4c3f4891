#pragma once

#include <array>
#include <cstdint>

namespace bench {

// The rain with no console at all: the same four draws per step and the same
// lock rule, with the screen as a plain array of glyph bytes. It is the floor
// the console path is measured against, and it tells how many steps and
// printed digits a run of a given seed and lock chance takes.
struct SimulatedRain {
    std::int64_t steps = 0;
    std::int32_t printed = 0;
    std::int32_t locked = 0;
    std::array<char, 78> result_digits{};
};

using PlainScreen = std::array<std::array<std::uint8_t, 80>, 25>;

// Runs until every column has locked, or until `step_limit` steps.
SimulatedRain simulate_rain(std::uint32_t seed, std::int32_t lock_chance, PlainScreen& screen,
                            std::int64_t step_limit = INT64_MAX);

}  // namespace bench
