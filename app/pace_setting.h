#pragma once

#include <cstdio>

#include "console/pacing.h"

namespace app {

// The variable that sets how fast the rain runs.
inline constexpr const char* speed_variable = "DECRYPT_SPEED";

// The pace a user asked for with the speed variable's `value` (null when it is
// not set). Unset or empty: the standard pace. A value that is neither a
// number in the accepted range nor "max" never stops the run: one line on `errors` says what
// the variable accepts, and the standard pace is kept.
console::Pace pace_setting(const char* value, std::FILE* errors);

}  // namespace app
