/*
 * Turns the speed variable's text into a pace in three steps: nothing given, a value that parses,
 * and otherwise the standard pace with a warning that quotes the limits from the pace type itself.
 */
#include "app/pace_setting.h"

#include <cstdio>
#include <optional>

namespace app {

PaceSetting pace_setting(const char* value) {
    if (value == nullptr || *value == '\0') return {console::Pace::standard(), {}};
    if (const std::optional<console::Pace> pace = console::parse_pace(value)) return {*pace, {}};
    char warning[200];
    std::snprintf(warning, sizeof warning,
                  "decrypt: %s takes a number from %g to %.0f (2 is twice as fast, 0.5 half "
                  "as fast) or max; using the standard pace\n",
                  speed_variable, console::Pace::slowest, console::Pace::fastest);
    return {console::Pace::standard(), warning};
}

}  // namespace app
