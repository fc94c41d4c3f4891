#pragma once

#include <cstdint>

namespace test_support {

// The second every pinned run starts in, 2020-01-01 00:00:00 UTC: the
// program seeds its generator from the clock, so a run played in-process, the
// real program under the pseudo-terminal harness's pinned clock, a benchmark
// and the browser page all draw the same digits.
inline constexpr std::int32_t pinned_second = 1577836800;

inline std::int32_t pinned_clock() {
    return pinned_second;
}

}  // namespace test_support
