#pragma once

#include <string_view>

namespace platform {

// Whether the user's locale (LC_ALL, LC_CTYPE, LANG) encodes characters as
// UTF-8; the program's own locale is left as it is. With `judge_by_name`, a
// locale the C library has no data for is judged by its name alone: a program
// that carries its C library from another system may not read this system's
// locale data, or find none to read.
bool locale_uses_utf8(bool judge_by_name = false);

// Whether a locale's name gives UTF-8 as its codeset: "en_GB.UTF-8",
// "C.utf8", "de_DE.UTF-8@euro".
bool locale_name_says_utf8(std::string_view name);

}  // namespace platform
