#pragma once

#include <string>

#include "platform/posix/terminfo_database.h"
#include "vt/capabilities.h"

namespace platform {

struct TerminalCapabilities {
    vt::Capabilities capabilities;
    bool built_in = false;  // no entry for TERM was found: the plain ANSI ones serve
};

// The capabilities of the terminal named by TERM, from the terminfo database,
// for the terminal open on `fd`; plain ANSI when TERM is unknown or unset.
// Padding is expanded into the strings. Call once: the database entry stays
// loaded for the parameterised sequences.
TerminalCapabilities load_terminal_capabilities(int fd, bool utf8, terminfo::Search search);
vt::Capabilities load_terminal_capabilities(int fd, bool utf8);

// The one line, newline included, that says the built-in capabilities served
// for TERM (null: unset). TERM comes from outside: only its printable ASCII is
// shown, and only so much of it.
std::string built_in_notice(const char* term);

}  // namespace platform
