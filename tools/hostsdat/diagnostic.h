#pragma once

#include <string>

namespace hostsdat {

enum class Severity { warning, error };

// A message about a place in a text source; line and column are 1-based, the
// column counting characters, not bytes.
struct Diagnostic {
    Severity severity = Severity::error;
    int line = 0;
    int column = 0;
    std::string message;
};

}  // namespace hostsdat
