#pragma once

#include <cstdint>

namespace runtime {

// Whole seconds since 1970-01-01 00:00:00 UTC, or -1 when the moment is not
// after the epoch or no longer fits a signed 32-bit count (from 2038-01-19
// 03:14:08 UTC on).
std::int32_t current_time_seconds();

// The range rule on its own, for any count of seconds since the epoch.
std::int32_t clock_reading_from_epoch_seconds(std::int64_t seconds);

}  // namespace runtime
