#include "runtime/clock.h"

#include <ctime>
#include <limits>

namespace runtime {

std::int32_t clock_reading_from_epoch_seconds(std::int64_t seconds) {
    if (seconds <= 0 || seconds > std::numeric_limits<std::int32_t>::max()) return -1;
    return static_cast<std::int32_t>(seconds);
}

std::int32_t current_time_seconds() {
    // The C library applies the local zone and daylight-saving rule when it
    // derives the epoch count, so the reading is the same whatever TZ says.
    const std::time_t now = std::time(nullptr);
    if (now == static_cast<std::time_t>(-1)) return -1;
    return clock_reading_from_epoch_seconds(static_cast<std::int64_t>(now));
}

}  // namespace runtime
