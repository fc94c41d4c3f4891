#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "console/console.h"
#include "runtime/clock.h"

namespace app {

// What a run needs from outside besides its console, so a whole run can be played
// in-process with a fixed clock, a chosen directory and a captured output stream.
struct RunEnvironment {
    std::int32_t (*clock)() = runtime::current_time_seconds;
    std::FILE* standard_output = stdout;
    const char* directory_path = "hosts.dat";
};

// The whole run, from the argument checks to the closing keys. `arguments` holds
// the program path first. Returns the exit status, which is 0 on every path.
int run_decrypt(console::Console& console, const std::vector<std::string>& arguments,
                const RunEnvironment& environment = {});

}  // namespace app
