#pragma once

#include <string>
#include <vector>

#include "tools/hostsdat/source_target.h"

namespace hostsdat {

// A count of 13 or 26 is a byte the reader drops (0x0D) or takes as the end of the
// file (0x1A), so a directory can never hold exactly that many records.
bool count_is_unreadable(int count);

struct DirectoryImage {
    std::string bytes;
    int count = 0;
    bool filler_added = false;
};

// The directory file for `targets` (at most 255, codes of four bytes, lines of at
// most 35 bytes): info lines padded with blanks, missing lines blank, the final
// byte of each record 0. When the count would be 13 or 26 a filler record is
// appended whose code is four NULs: it reads as an empty code, which no typed
// four-character code ever matches.
DirectoryImage encode_directory(const std::vector<SourceTarget>& targets);

// Whether a record's code field is the filler's.
bool is_filler_code(const std::string& code);

}  // namespace hostsdat
