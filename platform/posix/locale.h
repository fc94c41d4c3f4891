#pragma once

namespace platform {

// Whether the user's locale (LC_ALL, LC_CTYPE, LANG) encodes characters as
// UTF-8; the program's own locale is left as it is.
bool locale_uses_utf8();

}  // namespace platform
