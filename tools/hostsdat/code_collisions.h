#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace hostsdat {

struct CodeCollision {
    std::size_t earlier = 0;
    std::size_t later = 0;  // the one whose lines the program shows last
};

// Pairs of codes that the program's lookup treats as the same target (ASCII
// letters fold, nothing else does): for each code, the first earlier code it
// matches. The program scans every record, so the later record's lines win.
std::vector<CodeCollision> find_code_collisions(const std::vector<std::string>& codes);

}  // namespace hostsdat
