#pragma once

#include <string>

#include "console/pacing.h"

namespace app {

// The variable that sets how fast the rain runs.
inline constexpr const char* speed_variable = "DECRYPT_SPEED";

// The pace a user asked for, and a line saying what the variable accepts when
// the value was wrong (empty otherwise).
struct PaceSetting {
    console::Pace pace;
    std::string warning;
};

// The pace asked for with the speed variable's `value` (null when it is not
// set). Unset or empty: the standard pace. A value that is neither a number in
// the accepted range nor "max" never stops the run: the standard pace is kept,
// with the warning.
PaceSetting pace_setting(const char* value);

}  // namespace app
