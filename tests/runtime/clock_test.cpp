/*
 * Checks that a count of seconds since 1970 is kept as a 32-bit value from 1 to 2147483647, while
 * zero, negative and larger counts become -1.
 */
#include "runtime/clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>

namespace {

TEST(ClockReading, KeepsSecondsThatFitAndRefusesTheRest) {
    EXPECT_EQ(runtime::clock_reading_from_epoch_seconds(1), 1);
    EXPECT_EQ(runtime::clock_reading_from_epoch_seconds(1577836800), 1577836800);  // 2020-01-01
    EXPECT_EQ(runtime::clock_reading_from_epoch_seconds(2147483647), 2147483647);
    EXPECT_EQ(runtime::clock_reading_from_epoch_seconds(0), -1);
    EXPECT_EQ(runtime::clock_reading_from_epoch_seconds(-86400), -1);
    EXPECT_EQ(runtime::clock_reading_from_epoch_seconds(2147483648LL), -1);  // 2038-01-19 03:14:08
}

TEST(ClockReading, FollowsTheSystemClock) {
    // Two direct time calls bracket the reading, so the test holds even if a second ticks over
    // while it runs.
    const auto before = static_cast<std::int64_t>(std::time(nullptr));
    const std::int32_t reading = runtime::current_time_seconds();
    const auto after = static_cast<std::int64_t>(std::time(nullptr));
    EXPECT_GE(reading, before);
    EXPECT_LE(reading, after);
}

}  // namespace
