// The command lines the tests, benchmarks and pictures run the program with,
// named once so that a change of the program's arguments is made here.
#pragma once

#include <string>
#include <vector>

namespace test_support {

using Arguments = std::vector<std::string>;

// A rain so unlikely to lock a column that only a key or a signal ends it.
inline const Arguments endless_rain{"10", "11", "14", "100000", "ABCD"};

// Every digit after the warm-up locks its column: the rain completes on its own.
inline const Arguments completing_rain{"10", "11", "14", "1", "ABCD"};

// The run `./dev.sh run` starts and the program's help shows as its example:
// the sample directory's ORCA in the usual colours, at a lock chance of 500.
inline constexpr int example_lock_chance = 500;
inline Arguments example_run(int lock_chance = example_lock_chance) {
    return {"10", "11", "14", std::to_string(lock_chance), "ORCA"};
}

}  // namespace test_support
