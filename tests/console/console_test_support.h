#pragma once

#include <string>

#include "console/console.h"

namespace console_test {

// The characters of one screen row as a string, for readable expectations.
inline std::string row_text(const console::Console& console, int row) {
    std::string text;
    for (const console::Cell& cell : console.screen().row(row))
        text += static_cast<char>(cell.glyph);
    return text;
}

}  // namespace console_test
