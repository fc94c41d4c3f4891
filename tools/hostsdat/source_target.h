#pragma once

#include <string>
#include <vector>

namespace hostsdat {

// One target as written in a source, already in code page 437: a four-byte code
// and up to four info lines of at most 35 bytes, not yet padded.
struct SourceTarget {
    std::string code;
    std::vector<std::string> info_lines;
    int source_line = 0;  // the line of its [CODE]
};

}  // namespace hostsdat
