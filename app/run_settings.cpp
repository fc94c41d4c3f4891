/*
 * Builds the run's settings in two passes, parsing first and random values second, so that a
 * colour reduced to 0 is also replaced.
 */
#include "app/run_settings.h"

#include <cstring>

#include "runtime/parse_int.h"

namespace app {
namespace {

// 20 becomes 4 and 32 becomes 0; negative values pass unchanged.
std::int32_t reduce_colour(std::int32_t colour) {
    return colour > 15 ? colour % 16 : colour;
}

void default_colour(std::int32_t& colour, runtime::RandomSource& random) {
    // The remainder 0..14 plus 1 gives 1..15, so a random colour is never black.
    if (colour == 0) colour = random.next_random() % 15 + 1;
}

}  // namespace

RunSettings parse_run_settings(const std::vector<std::string>& arguments) {
    RunSettings settings;
    settings.rain_colour = reduce_colour(runtime::parse_int(arguments[1].c_str()));
    settings.panel_colour = reduce_colour(runtime::parse_int(arguments[2].c_str()));
    settings.lock_colour = reduce_colour(runtime::parse_int(arguments[3].c_str()));
    settings.lock_chance = runtime::parse_int(arguments[4].c_str());
    // Copies four bytes unchecked: run_decrypt has tested the length before. The fifth stays the
    // terminator.
    std::memcpy(settings.target_code.data(), arguments[5].c_str(), 4);
    return settings;
}

void apply_random_defaults(RunSettings& settings, runtime::RandomSource& random) {
    default_colour(settings.rain_colour, random);
    default_colour(settings.panel_colour, random);
    default_colour(settings.lock_colour, random);
    if (settings.lock_chance == 0) settings.lock_chance = random.next_random() % 10000 + 1;
}

}  // namespace app
