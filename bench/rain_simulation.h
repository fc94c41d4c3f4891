#pragma once

#include <array>
#include <cstdint>

#include "app/decryption_rain.h"

namespace bench {

// The rain with no console at all: the program's own steps, with the screen
// as a plain array of glyph bytes. It is the floor the console path is
// measured against, and it tells how many steps and printed digits a run of a
// given seed and lock chance takes.
struct SimulatedRain {
    std::int64_t steps = 0;
    app::LockBoard board;
};

using PlainScreen = std::array<std::array<std::uint8_t, 80>, 25>;

// Runs until every column has locked.
SimulatedRain simulate_rain(std::uint32_t seed, std::int32_t lock_chance, PlainScreen& screen);

}  // namespace bench
