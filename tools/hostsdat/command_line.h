#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace hostsdat {

// The whole tool: `arguments` without the program name. Output goes to `out`,
// messages to `err`. Returns the exit status: 0 done, 1 the work failed (errors
// in a source, problems in a directory, files that cannot be read or written),
// 2 wrong usage.
int run_hostsdat(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace hostsdat
