#pragma once

#include "console/console.h"
#include "runtime/owned_file.h"

namespace platform {

// A C stream whose text lands on the console at its cursor, as a program's
// standard output lands on the terminal it runs in: a line feed also returns
// the carriage, as a terminal's output processing does. Empty when the C
// library cannot make one.
runtime::OwnedFile open_screen_stream(console::Console& console);

}  // namespace platform
