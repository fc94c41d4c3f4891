#pragma once

#include <string>

#include "console/console.h"
#include "console/key_event.h"

namespace console_test {

// The characters of one screen row as a string, for readable expectations.
inline std::string row_text(const console::Console& console, int row) {
    std::string text;
    for (const console::Cell& cell : console.screen().row(row))
        text += static_cast<char>(cell.glyph);
    return text;
}

inline console::KeyEvent press(std::uint16_t virtual_key, std::uint8_t character = 0,
                               std::uint32_t modifiers = 0) {
    return console::KeyEvent{true, virtual_key, modifiers, character};
}

inline console::KeyEvent release(std::uint16_t virtual_key, std::uint8_t character = 0) {
    return console::KeyEvent{false, virtual_key, 0, character};
}

}  // namespace console_test
