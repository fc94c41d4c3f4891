// Marks the code that only checks results, for every fuzz target.
#pragma once

#include <cstdlib>

// Checking code is left out of the coverage that guides the fuzzer: it would
// only slow each run down and never tells inputs apart.
#define FUZZ_CHECKING __attribute__((no_sanitize("coverage")))

namespace fuzz_checking {

// A broken rule ends the run as a crash, which the fuzzer keeps with its input.
FUZZ_CHECKING inline void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace fuzz_checking
