#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace app {

// Where the full manual is, as the platform's users find it.
inline constexpr const char* manual_on_unix = "man 6 decrypt";
inline constexpr const char* manual_on_windows = "README.txt beside decrypt.exe";

// What the program says of itself when asked rather than run: a synopsis for
// `--help` or `-h`, its version for `--version`, each as the only argument,
// written to `out`. False for every other argument list, which is a run with
// the program's own messages. `arguments` holds the program path first.
bool describe_self(const std::vector<std::string>& arguments, std::FILE* out, const char* manual);

}  // namespace app
