#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/random_source.h"

namespace app {

// The five command-line inputs after normalisation; filled once at start-up and
// only read afterwards.
struct RunSettings {
    std::int32_t rain_colour = 0;
    std::int32_t panel_colour = 0;
    std::int32_t lock_colour = 0;
    std::int32_t lock_chance = 0;       // never 0 once random defaults are applied
    std::array<char, 5> target_code{};  // exactly four bytes as typed, terminated
};

// Parses arguments 1 to 4 and copies the code from argument 5 (the vector holds the
// program path first and five arguments after it); colours above 15 are reduced
// modulo 16. Zero values stay zero here.
RunSettings parse_run_settings(const std::vector<std::string>& arguments);

// Replaces zero values by random ones, in the order rain colour, panel colour,
// lock colour, lock chance; a value that is not zero takes no draw.
void apply_random_defaults(RunSettings& settings, runtime::RandomSource& random);

}  // namespace app
