// Marks the code that only checks results, for every fuzz target.
#pragma once

// Checking code is left out of the coverage that guides the fuzzer: it would
// only slow each run down and never tells inputs apart.
#define FUZZ_CHECKING __attribute__((no_sanitize("coverage")))
