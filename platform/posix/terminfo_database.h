#pragma once

#include <string>

namespace platform::terminfo {

// Loads the entry that TERM names for the terminal on `fd`; false when there is
// none. The other functions read that entry.
bool load(int fd);

// A string capability with its padding carried out; empty when absent.
std::string text(const char* name);
// A parameterised string capability as stored, unexpanded; empty when absent.
std::string raw_text(const char* name);
// `raw` with its parameters filled in and its padding carried out.
std::string expand(const std::string& raw, int first, int second = 0);
// A numeric capability; -1 when absent.
int number(const char* name);
bool flag(const char* name);

}  // namespace platform::terminfo
