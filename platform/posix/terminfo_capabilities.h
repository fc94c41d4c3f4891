#pragma once

#include "vt/capabilities.h"

namespace platform {

// The capabilities of the terminal named by TERM, from the terminfo database,
// for the terminal open on `fd`; plain ANSI when TERM is unknown or unset.
// Padding is expanded into the strings. Call once: the database entry stays
// loaded for the parameterised sequences.
vt::Capabilities load_terminal_capabilities(int fd, bool utf8);

}  // namespace platform
